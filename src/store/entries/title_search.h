#pragma once

#include <QByteArray>

class EntryStore;

// The title search of the main window. A title matches when its lower-cased
// form (cp932::toLower) holds `lowerText` as a substring that starts on a
// character boundary. Tests the titles from index `from` to index `to`, in
// either direction, and returns the first match, or -1.
int firstMatchingTitle(const EntryStore& store, const QByteArray& lowerText, int from, int to);
