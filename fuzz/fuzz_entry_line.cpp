// The entry-line parser: any bytes parse, the Title alone agrees with the full
// parse, and formatting a parse reads back as the same fields. Eight fields
// that an entry line can carry survive format and parse unchanged.
#include "fuzz_check.h"

#include "store/entries/entry.h"
#include "store/text/cp932.h"

namespace {

// Eight fields cut from the input at byte 0x1F, missing ones empty.
Entry fieldsOf(const QByteArray& bytes)
{
    Entry entry;
    const QList<QByteArray> parts = bytes.split('\x1f');
    for (int index = 0; index < Entry::fieldCount && index < parts.size(); ++index)
        entry.field(index) = parts[index];
    return entry;
}

bool carriedByEntryLine(const Entry& entry)
{
    for (int index = 0; index < Entry::fieldCount; ++index) {
        const QByteArray& field = entry.field(index);
        if (cp932::indexOfByte(field, ',') >= 0)
            return false;
        // A lone lead byte would take the following comma for its trail byte.
        if (index < Entry::fieldCount - 1 && cp932::endsInLoneLeadByte(field))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray line = fuzzBytes(data, size);
    const Entry entry = parseEntryLine(line);
    FUZZ_CHECK(titleOfEntryLine(line) == entry.title);
    FUZZ_CHECK(parseEntryLine(formatEntryLine(entry)) == entry);

    const Entry fields = fieldsOf(line);
    if (carriedByEntryLine(fields))
        FUZZ_CHECK(parseEntryLine(formatEntryLine(fields)) == fields);
    return 0;
}
