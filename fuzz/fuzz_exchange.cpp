// Files of other programs: any bytes read, in every dialect and as UTF-16;
// records written back with the writer read back as the same values; bytes
// without a backslash read alike with and without backslash escapes; every
// entry an import adds is a well-formed entry line with a title of its own;
// and, taking the bytes as entry lines, what the export writes the import
// reads back to the same entries.
#include "fuzz_check.h"

#include "store/entries/entry.h"
#include "store/exchange/csv.h"
#include "store/exchange/exchange_export.h"
#include "store/exchange/exchange_import.h"
#include "store/text/cp932.h"

#include <QSet>

namespace {

// `records` are the bytes read as plain comma-separated values.
void writtenRecordsReadBack(const std::vector<rfc4180::Record>& records)
{
    QByteArray written;
    for (const rfc4180::Record& record : records) {
        FUZZ_CHECK(!record.values.isEmpty());
        rfc4180::appendRecord(written, record.values);
    }
    const std::vector<rfc4180::Record> reread = rfc4180::read(written);
    FUZZ_CHECK(reread.size() == records.size());
    for (size_t index = 0; index < records.size(); ++index)
        FUZZ_CHECK(reread[index].values == records[index].values);
}

void dialectsRead(const QByteArray& bytes, const std::vector<rfc4180::Record>& plainCommas)
{
    const bool backslashes = bytes.contains('\\');
    for (const char separator : {',', ';', '\t'}) {
        // The plain comma reading is the one the writer's check took.
        std::vector<rfc4180::Record> plainOther;
        if (separator != ',')
            plainOther = rfc4180::read(bytes, {separator, false});
        const std::vector<rfc4180::Record>& plain = separator == ',' ? plainCommas : plainOther;
        const std::vector<rfc4180::Record> escaped = rfc4180::read(bytes, {separator, true});
        int line = 0;
        for (const rfc4180::Record& record : escaped) {
            FUZZ_CHECK(!record.values.isEmpty());
            FUZZ_CHECK(record.line > line);
            line = record.line;
        }
        if (backslashes)
            continue;
        FUZZ_CHECK(plain.size() == escaped.size());
        for (size_t index = 0; index < plain.size(); ++index)
            FUZZ_CHECK(plain[index].values == escaped[index].values);
    }
    const char separator = rfc4180::separatorOf(bytes);
    FUZZ_CHECK(separator == ',' || separator == ';' || separator == '\t');
}

void importedEntriesAreWellFormed(const QByteArray& bytes)
{
    exchange::Table table = exchange::readTable(bytes);
    exchange::Layout layout = exchange::recognise(table.header);
    if (layout.format == exchange::Format::Unknown) {
        // As the mapping window first offers the file.
        if (exchange::firstRowLooksLikeData(table))
            layout.firstRow = exchange::FirstRow::Data;
        else
            layout.columns = exchange::guessColumns(table.header);
    }
    if (layout.firstRow == exchange::FirstRow::Data) {
        table = exchange::withFirstRowAsData(table);
        for (const QString& name : table.header)
            FUZZ_CHECK(name.isEmpty());
    }
    const exchange::ImportResult result = exchange::importTable(table, layout, {}, "2024/03/05");
    FUZZ_CHECK(result.added.size() + result.refused.size() + result.duplicates.size() +
                   static_cast<size_t>(result.notLogins) <=
               table.rows.size());
    FUZZ_CHECK(result.renamed.size() <= result.added.size());
    // Every title its own, as the list keeps them.
    QSet<QByteArray> keys;
    for (const EntryStore::Item& item : result.added) {
        FUZZ_CHECK(!keys.contains(csv::titleKey(item.title())));
        keys.insert(csv::titleKey(item.title()));
        FUZZ_CHECK(!cp932::trimmedView(item.title()).isEmpty());
        FUZZ_CHECK(item.title() == titleOfEntryLine(item.line));
        FUZZ_CHECK(item.line.count(',') == Entry::fieldCount - 1);
        FUZZ_CHECK(!item.line.contains('\r') && !item.line.contains('\n'));
        FUZZ_CHECK(formatEntryLine(parseEntryLine(item.line)) == item.line);
        FUZZ_CHECK(!cp932::decode(item.line).contains(QChar(0xFFFD)));
    }
}

// The entry lines of the bytes, as a list would hold them: each title once,
// none blank (an import takes the URL's host for a blank title). Characters
// with two codes come back under the one the encoder chooses, so titles
// count as the same under that code.
std::vector<EntryStore::Item> entriesOf(const QByteArray& bytes)
{
    std::vector<EntryStore::Item> items;
    QSet<QByteArray> keys;
    QByteArray line;
    for (const char byte : bytes + '\n') {
        if (byte != '\r' && byte != '\n') {
            line += byte;
            continue;
        }
        const QByteArray title = titleOfEntryLine(line);
        const QByteArray key = csv::titleKey(cp932::encode(cp932::decode(title)).value_or(title));
        if (!cp932::trimmed(title).isEmpty() && !keys.contains(key)) {
            keys.insert(key);
            items.push_back({title, line});
        }
        line.clear();
    }
    return items;
}

// Whether an entry comes back: text that is Shift-JIS and no comma in the
// RefDay (where an entry line keeps whatever follows the seventh comma).
bool comesBack(const Entry& entry)
{
    return !entry.refDay.contains(',') &&
           !cp932::decode(formatEntryLine(entry)).contains(QChar(0xFFFD));
}

void exportReadsBack(const QByteArray& bytes)
{
    const std::vector<EntryStore::Item> items = entriesOf(bytes);
    const exchange::ExportResult exported = exchange::exportEntries(items);
    const exchange::Table table = exchange::readTable(exported.bytes);
    FUZZ_CHECK(table.encoding == exchange::Encoding::Utf8);
    const exchange::Layout layout = exchange::recognise(table.header);
    FUZZ_CHECK(layout.format == exchange::Format::Tovalune);
    FUZZ_CHECK(table.rows.size() == static_cast<size_t>(exported.written));
    const exchange::ImportResult result =
        exchange::importTable(table, layout.columns, {}, "2024/03/05");

    // Every entry that comes back does, in order, with the same eight fields
    // (a line with fewer than seven commas comes back with all seven);
    // nothing else is added.
    size_t next = 0;
    for (const EntryStore::Item& item : items) {
        const Entry entry = parseEntryLine(item.line);
        if (!comesBack(entry))
            continue;
        FUZZ_CHECK(next < result.added.size());
        FUZZ_CHECK(cp932::decode(result.added[next].line) == cp932::decode(formatEntryLine(entry)));
        ++next;
    }
    FUZZ_CHECK(next == result.added.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const std::vector<rfc4180::Record> records = rfc4180::read(bytes);
    writtenRecordsReadBack(records);
    dialectsRead(bytes, records);
    importedEntriesAreWellFormed(bytes);
    // The same bytes as UTF-16 of either byte order.
    importedEntriesAreWellFormed("\xFF\xFE" + bytes);
    importedEntriesAreWellFormed("\xFE\xFF" + bytes);
    exportReadsBack(bytes);
    return 0;
}
