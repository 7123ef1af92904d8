// The predecessor "data.dat" reader, in both versions: every record takes its
// fields from whole lines, and a record that fits an entry line comes back
// field for field from the entry line made of it.
#include "fuzz_check.h"

#include "store/entries/entry.h"
#include "store/exchange/predecessor_file.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QByteArray today = "2024/03/05";
    for (const auto version : {PredecessorVersion::Ver148, PredecessorVersion::Ver150}) {
        const QList<PredecessorRecord> records = readPredecessorRecords(bytes, version);
        FUZZ_CHECK(records.size() * predecessorRecordLength(version) <= bytes.size() + 1);
        for (const PredecessorRecord& record : records) {
            for (const QByteArray* field :
                 {&record.title, &record.url, &record.login, &record.password, &record.mail})
                FUZZ_CHECK(!field->contains('\r') && !field->contains('\n'));
            if (version == PredecessorVersion::Ver148)
                FUZZ_CHECK(record.mail.isEmpty());
            if (!record.fitsEntryLine())
                continue;
            const Entry entry = parseEntryLine(predecessorEntryLine(record, today));
            const Entry expected{record.title, record.login, record.password, record.url,
                                 record.mail,  {},           today,           {}};
            FUZZ_CHECK(entry == expected);
        }
    }
    return 0;
}
