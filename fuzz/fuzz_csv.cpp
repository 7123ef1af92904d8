// The CSV reader: any bytes read; rows written back with the batch list's
// writer read back as the same cells; every entry an import adds is an entry
// line of exactly the row's values, and the export of those entries imports
// back as the same entries, byte for byte.
#include "fuzz_check.h"

#include "store/entries/entry.h"
#include "store/exchange/csv.h"
#include "store/text/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::vector<csv::Row> rows = csv::read(fuzzBytes(data, size));

    QByteArray written;
    std::vector<QList<QByteArray>> expected;
    for (const csv::Row& row : rows) {
        FUZZ_CHECK(!row.values.isEmpty());
        for (const QByteArray& value : row.values)
            FUZZ_CHECK(cp932::trimmed(value) == value);
        const std::vector<QByteArrayView> values(row.values.cbegin(), row.values.cend());
        csv::appendLine(written, values);
        // A row of one empty value is written as an empty line, which reads as
        // no row.
        if (row.values != QList<QByteArray>{QByteArray()})
            expected.push_back(row.values);
    }
    const std::vector<csv::Row> reread = csv::read(written);
    FUZZ_CHECK(reread.size() == expected.size());
    for (size_t index = 0; index < reread.size(); ++index)
        FUZZ_CHECK(reread[index].values == expected[index]);

    TitleSet taken(TitleSet::Rule::TrimmedCaseFolded);
    const csv::ImportResult result = csv::importEntries(fuzzBytes(data, size), taken);
    FUZZ_CHECK(result.added.size() + result.refused.size() <= rows.size());
    for (const EntryStore::Item& item : result.added) {
        FUZZ_CHECK(taken.rowOf(item.title()) >= 0);
        const Entry entry = parseEntryLine(item.line);
        FUZZ_CHECK(entry.title == item.title());
        FUZZ_CHECK(formatEntryLine(entry) == item.line);
        FUZZ_CHECK(item.line.count(',') == Entry::fieldCount - 1);
    }

    EntryStore store;
    store.appendItems(result.added);
    TitleSet retaken(TitleSet::Rule::TrimmedCaseFolded);
    const csv::ImportResult again = csv::importEntries(csv::exportEntryLines(store), retaken);
    FUZZ_CHECK(again.refused.empty());
    FUZZ_CHECK(again.added.size() == result.added.size());
    for (size_t index = 0; index < again.added.size(); ++index) {
        FUZZ_CHECK(again.added[index].title() == result.added[index].title());
        FUZZ_CHECK(again.added[index].line == result.added[index].line);
    }
    return 0;
}
