#pragma once

#include <QByteArray>

// The data file's single-byte scrambling. The key byte is the sum of the key
// text's bytes modulo 256; every byte is XORed with it, so applying the
// routine twice gives back the input and the length never changes.
QByteArray scrambledCopy(const QByteArray& data, const QByteArray& key);

// The same scrambling applied to `data` in place (no copy of a large text).
void scrambleInPlace(QByteArray& data, const QByteArray& key);
