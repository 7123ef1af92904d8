#pragma once

#include "store/entries/entry_store.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <vector>

// The data text: line 0 the input defaults (Login,Password,Mail,Genre), line 1
// the start-up password, then one entry line per entry; every line ends with
// CR LF. The data file holds it scrambled as a whole with the key text.

// Splits at CR LF, lone CR and lone LF, stepping by character so that the
// second byte of a double-byte character is never a break. A break at the very
// end starts no further line; an empty text gives no lines.
QList<QByteArray> splitDataLines(const QByteArray& text);

// What reading the data text yields.
struct DataContent {
    QList<QByteArray> lines;               // every line, for the text buffer
    QByteArray startupPassword;            // line 1, or empty
    std::vector<EntryStore::Item> entries; // lines 2 onwards
};

DataContent parseDataText(const QByteArray& text);

// The data text for the input defaults line, the start-up password and the
// store's entry lines in order.
QByteArray buildDataText(const QByteArray& defaultsLine, const QByteArray& startupPassword,
                         const EntryStore& store);
QByteArray buildDataText(const QByteArray& defaultsLine, const QByteArray& startupPassword,
                         const std::vector<EntryStore::Item>& items);

// The installation's key text.
QByteArray dataKeyText();

// Load, unscramble and parse the data file. Throws FileError.
DataContent readDataFile(const QString& path);

// Scramble the data text and write it atomically. Throws FileError.
void writeDataFile(const QString& path, QByteArray dataText);

// The first of "<path>.<yyyyMMdd>.bak", "<path>.<yyyyMMdd>-2.bak", ... that
// does not exist yet.
QString freeDatedBackupPath(const QString& path, const QDate& today);

// Keeps `bytes` (read from the file at `path`) under the first free backup
// name, written like every file; returns that name. Throws FileError.
QString keepBackupOf(const QString& path, const QByteArray& bytes, const QDate& today);
