#pragma once

// The system converter between CP932 bytes and UTF-16, behind the text rules
// of cp932.h: glibc iconv on Linux, the Windows code page API on Windows.

#include <QByteArray>
#include <QString>

#include <optional>

namespace cp932::detail {

// Every character decoded; each byte sequence that is not valid CP932 becomes
// one U+FFFD (a bad pair that starts with a lead byte counts as one).
QString decodeWithReplacement(const QByteArray& bytes);

// The CP932 bytes of `text`, or nothing when the converter reports a character
// it cannot map.
std::optional<QByteArray> encodeStrict(const QString& text);

} // namespace cp932::detail
