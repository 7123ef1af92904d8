/*
 * Writes entries as a UTF-8 file with a byte-order mark: a header record, then one RFC 4180 record
 * per entry. An entry is written only when every field decodes cleanly from CP932; the others are
 * left out and listed by their index.
 */
#include "store/exchange/exchange_export.h"

#include "store/entries/entry.h"
#include "store/exchange/exchange_format.h"
#include "store/exchange/rfc4180.h"
#include "store/text/cp932.h"

#include <array>

namespace exchange {

ExportResult exportEntries(const std::vector<EntryStore::Item>& items)
{
    ExportResult result;
    result.bytes = "\xEF\xBB\xBF";
    rfc4180::appendRecord(result.bytes, exportHeader);
    std::array<QByteArray, Entry::fieldCount> values;
    for (size_t index = 0; index < items.size(); ++index) {
        const Entry entry = parseEntryLine(items[index].line);
        // The values array is reused across entries. The loop stops at the first field whose
        // decoding holds U+FFFD, so a record is appended only after every slot was overwritten for
        // this entry.
        bool whole = true;
        for (int field = 0; field < Entry::fieldCount && whole; ++field) {
            const QByteArray& bytes = entry.field(field);
            QByteArray& value = values[static_cast<size_t>(field)];
            if (isAscii(bytes)) {
                value = bytes;
                continue;
            }
            const QString text = cp932::decode(bytes);
            whole = !text.contains(QChar(0xFFFD));
            value = text.toUtf8();
        }
        if (!whole) {
            result.broken.push_back(static_cast<int>(index));
            continue;
        }
        rfc4180::appendRecord(result.bytes, values);
        ++result.written;
    }
    return result;
}

} // namespace exchange
