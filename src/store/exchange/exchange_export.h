#pragma once

#include "store/entries/entry_store.h"

#include <QByteArray>

#include <vector>

// The file for other programs: UTF-8 with a byte-order mark, the header row
// exchange::exportHeader, then the eight fields of every entry, each value in
// double quotes, CR LF after every record.
namespace exchange {

struct ExportResult {
    QByteArray bytes;
    int written = 0;
    // Entries left out because a field holds bytes that are no Shift-JIS
    // character (they would be written as something else), by store index.
    std::vector<int> broken;
};

ExportResult exportEntries(const std::vector<EntryStore::Item>& items);

} // namespace exchange
