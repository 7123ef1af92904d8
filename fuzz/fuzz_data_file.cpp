// The data file read: unscramble, split into lines, fill the store, take the
// defaults line and the start-up password. Writing what was read gives the
// input with every line break made CR LF (and the two leading lines the
// layout always has); reading that again gives the same content.
#include "fuzz_check.h"

#include "store/entries/entry.h"
#include "store/files/data_file.h"
#include "store/files/scramble.h"
#include "store/text/cp932.h"

namespace {

struct ReadBack {
    QList<QByteArray> lines;
    QByteArray written; // scrambled, as the file holds it
};

ReadBack readAndWrite(const QByteArray& fileBytes)
{
    QByteArray text = fileBytes;
    scrambleInPlace(text, dataKeyText());
    DataContent content = parseDataText(text);
    FUZZ_CHECK(content.entries.size() ==
               static_cast<size_t>(std::max<qsizetype>(0, content.lines.size() - 2)));
    for (size_t index = 0; index < content.entries.size(); ++index) {
        const auto& item = content.entries[index];
        FUZZ_CHECK(item.line == content.lines[static_cast<qsizetype>(index) + 2]);
        FUZZ_CHECK(item.title() == parseEntryLine(item.line).title);
    }
    FUZZ_CHECK(content.startupPassword ==
               (content.lines.size() >= 2 ? content.lines[1] : QByteArray()));

    EntryStore store;
    store.assign(std::move(content.entries));
    const QByteArray defaults = content.lines.isEmpty() ? QByteArray() : content.lines[0];
    QByteArray written = buildDataText(defaults, content.startupPassword, store);
    scrambleInPlace(written, dataKeyText());
    return {content.lines, written};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    const ReadBack first = readAndWrite(input);
    for (const QByteArray& line : first.lines)
        FUZZ_CHECK(line.size() <= input.size());

    // A last line that ends in a lone lead byte would take the CR written
    // after it for its trail byte; no writer of the program makes such a line.
    if (!first.lines.isEmpty() && cp932::endsInLoneLeadByte(first.lines.last()))
        return 0;

    QByteArray expected;
    for (const QByteArray& line : first.lines)
        expected += line + "\r\n";
    for (qsizetype missing = first.lines.size(); missing < 2; ++missing)
        expected += "\r\n";
    QByteArray unscrambled = first.written;
    scrambleInPlace(unscrambled, dataKeyText());
    FUZZ_CHECK(unscrambled == expected);

    const ReadBack second = readAndWrite(first.written);
    FUZZ_CHECK(second.written == first.written);
    QList<QByteArray> padded = first.lines;
    while (padded.size() < 2)
        padded.append(QByteArray());
    FUZZ_CHECK(second.lines == padded);
    return 0;
}
