#include "store/exchange/csv.h"

#include "store/entries/entry.h"
#include "store/entries/title_set.h"
#include "store/text/cp932.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace csv {

namespace {

unsigned char byteAt(QByteArrayView text, qsizetype pos)
{
    return static_cast<unsigned char>(text[pos]);
}

// Length of the character at `pos`. A lead byte takes the next byte only when
// that can be a trail byte, so a broken character never swallows a line end,
// a quote or a comma.
qsizetype step(QByteArrayView text, qsizetype pos)
{
    return cp932::isLeadByte(byteAt(text, pos)) && pos + 1 < text.size() &&
                   byteAt(text, pos + 1) >= 0x40
               ? 2
               : 1;
}

// Steps as the reader does, so that every comma, quote or control byte the
// reader would see is quoted.
bool needsQuotes(QByteArrayView value)
{
    for (qsizetype pos = 0; pos < value.size(); pos += step(value, pos)) {
        const unsigned char byte = byteAt(value, pos);
        if (byte == ',' || byte == '"' || byte < 0x20)
            return true;
    }
    return false;
}

// Whether the reader, meeting `value` unquoted where a value starts, would
// read anything but the value trimmed: a double quote after the blanks and
// control bytes it passes opens a quoted value, and a control byte between
// other bytes ends a plain value early.
bool misreadUnquoted(QByteArrayView value)
{
    qsizetype first = 0;
    while (first < value.size() && byteAt(value, first) <= 0x20)
        ++first;
    if (first < value.size() && value[first] == '"')
        return true;
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && byteAt(value, begin) < 0x20)
        ++begin;
    while (end > begin && byteAt(value, end - 1) < 0x20)
        --end;
    for (qsizetype pos = begin; pos < end; pos += step(value, pos)) {
        if (byteAt(value, pos) < 0x20)
            return true;
    }
    return false;
}

// Whether the text holds a double quote or a control byte (00 to 1F). Most
// lines hold neither, so eight bytes are looked at at once: a word has a byte
// below n exactly when (word - n * ones) & ~word & highs is not zero.
bool hasQuoteOrControl(const QByteArray& text)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const char* const data = text.constData();
    const qsizetype size = text.size();
    qsizetype pos = 0;
    for (; pos + 8 <= size; pos += 8) {
        quint64 word;
        std::memcpy(&word, data + pos, sizeof word);
        const quint64 quotes = word ^ (ones * '"');
        if ((((word - ones * 0x20) & ~word) | ((quotes - ones) & ~quotes)) & highs)
            return true;
    }
    for (; pos < size; ++pos) {
        if (data[pos] == '"' || byteAt(text, pos) < 0x20)
            return true;
    }
    return false;
}

void appendQuoted(QByteArray& out, QByteArrayView value)
{
    out += '"';
    out += value.toByteArray().replace('"', "\"\"");
    out += '"';
}

// One entry line in the export form: as stored, but with each field the
// reader would misread enclosed in double quotes. The fields are those of the
// entry-line reading rule; the RefDay takes the rest of the line.
void appendExportLine(QByteArray& out, const QByteArray& line)
{
    qsizetype copied = 0; // the bytes of `line` already in `out`
    if (hasQuoteOrControl(line)) {
        for (const QByteArrayView field : entryLineFields(line)) {
            if (!misreadUnquoted(field))
                continue;
            const qsizetype begin = field.data() - line.constData();
            out += QByteArrayView(line).sliced(copied, begin - copied);
            appendQuoted(out, field);
            copied = begin + field.size();
        }
    }
    out += QByteArrayView(line).sliced(copied);
    out += "\r\n";
}

// Every line end (CR LF, lone CR, lone LF) as CR LF, and a last line without
// one given one.
QByteArray normalisedLines(const QByteArray& bytes)
{
    const char* const data = bytes.constData();
    const qsizetype n = bytes.size();
    // Most files already end every line in CR LF: they are taken as they are.
    qsizetype pos = 0;
    while (pos < n) {
        const char* hit = static_cast<const char*>(std::memchr(data + pos, '\n', size_t(n - pos)));
        const qsizetype lf = hit ? hit - data : n;
        const char* cr = static_cast<const char*>(std::memchr(data + pos, '\r', size_t(lf - pos)));
        if (!hit || lf == pos || data[lf - 1] != '\r' || (cr && cr - data != lf - 1))
            break;
        pos = lf + 1;
    }
    if (pos == n)
        return bytes;

    QByteArray text;
    text.reserve(n + n / 32 + 2);
    text.append(data, pos);
    for (; pos < n; ++pos) {
        const char byte = data[pos];
        if (byte == '\r' || byte == '\n') {
            text += "\r\n";
            if (byte == '\r' && pos + 1 < n && data[pos + 1] == '\n')
                ++pos;
        } else {
            text += byte;
        }
    }
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += "\r\n";
    return text;
}

// Steps over control bytes 00 to 1F; true when a line end was among them.
bool skipControls(const QByteArray& text, qsizetype& pos, int& line)
{
    bool lineEnd = false;
    while (pos < text.size() && byteAt(text, pos) < 0x20) {
        if (text[pos] == '\n') {
            lineEnd = true;
            ++line;
        }
        ++pos;
    }
    return lineEnd;
}

// Text's bytes from `begin` to `end` without the blanks at the ends.
QByteArray trimmedPart(const QByteArray& text, qsizetype begin, qsizetype end)
{
    return cp932::trimmedView(QByteArrayView(text).sliced(begin, end - begin)).toByteArray();
}

// The trimmed value.
QByteArray quotedValue(const QByteArray& text, qsizetype& pos, int& line)
{
    QByteArray value;
    ++pos; // the opening quote
    const qsizetype first = pos;
    qsizetype start = pos;
    while (pos < text.size()) {
        if (text[pos] == '"') {
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
                value += QByteArrayView(text).sliced(start, pos + 1 - start);
                pos += 2;
                start = pos; // the second quote of a pair is kept
                continue;
            }
            ++pos;
            if (start == first)
                return trimmedPart(text, first, pos - 1);
            value += QByteArrayView(text).sliced(start, pos - 1 - start);
            return cp932::trimmed(value);
        }
        if (text[pos] == '\n')
            ++line;
        pos += step(text, pos);
    }
    if (start == first)
        return trimmedPart(text, first, pos);
    value += QByteArrayView(text).sliced(start);
    return cp932::trimmed(value);
}

// The trimmed value.
QByteArray plainValue(const QByteArray& text, qsizetype& pos)
{
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] != ',' && byteAt(text, pos) >= 0x20)
        pos += step(text, pos);
    return trimmedPart(text, start, pos);
}

// Byte by byte: a comma after a broken lead byte would still split the line
// for the CSV reader on the next export.
bool fitsEntryLine(const QByteArray& value)
{
    return !cp932::hasCommaOrLineBreakByte(value);
}

// Refusal of a row's values, if any.
std::optional<Refusal> refusalOf(const QList<QByteArray>& values)
{
    for (qsizetype index = Entry::fieldCount; index < values.size(); ++index) {
        if (!values[index].isEmpty())
            return Refusal::TooManyValues;
    }
    for (qsizetype index = 0; index < values.size() && index < Entry::fieldCount; ++index) {
        if (!fitsEntryLine(values[index]))
            return Refusal::CommaOrLineBreak;
    }
    for (qsizetype index = 0; index < values.size() && index < Entry::fieldCount; ++index) {
        if (cp932::endsInLoneLeadByte(values[index]))
            return Refusal::BrokenCharacter;
    }
    return std::nullopt;
}

// Reads CSV bytes as read() describes, handing each row to `take` in turn;
// the row, reused for the next one, is valid during the call only.
template <typename Take> void forEachRow(const QByteArray& bytes, Take take)
{
    const QByteArray text = normalisedLines(bytes);
    qsizetype pos = 0;
    int line = 1;
    // Blanks and control bytes before the first value are no part of it.
    while (pos < text.size() && byteAt(text, pos) >= 0x01 && byteAt(text, pos) <= 0x20) {
        if (text[pos] == '\n')
            ++line;
        ++pos;
    }
    Row row;
    row.values.reserve(Entry::fieldCount);
    bool open = false;
    const auto endRow = [&] {
        take(std::as_const(row));
        row.values.clear(); // keeps its capacity for the next row
        open = false;
    };
    while (pos < text.size()) {
        if (!open) {
            row.line = line;
            open = true;
        }
        row.values.append(text[pos] == '"' ? quotedValue(text, pos, line) : plainValue(text, pos));
        if (skipControls(text, pos, line)) {
            endRow();
            continue;
        }
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            if (skipControls(text, pos, line)) {
                row.values.append(QByteArray());
                endRow();
            }
        }
    }
    if (open)
        endRow();
}

qsizetype lineEndCount(const QByteArray& bytes)
{
    qsizetype count = 0;
    const char* const end = bytes.constData() + bytes.size();
    for (const char* at = bytes.constData(); at < end; ++count) {
        at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!at)
            break;
        ++at;
    }
    return count;
}

} // namespace

void appendLine(QByteArray& out, std::span<const QByteArrayView> values)
{
    for (size_t index = 0; index < values.size(); ++index) {
        if (index > 0)
            out += ',';
        const QByteArrayView value = cp932::trimmedView(values[index]);
        if (needsQuotes(value))
            appendQuoted(out, value);
        else
            out += value;
    }
    out += "\r\n";
}

QByteArray exportEntryLines(const EntryStore& store)
{
    qsizetype size = 0;
    for (const auto& item : store.items())
        size += item.line.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (const auto& item : store.items())
        appendExportLine(out, item.line);
    return out;
}

std::vector<Row> read(const QByteArray& bytes)
{
    std::vector<Row> rows;
    forEachRow(bytes, [&rows](const Row& row) { rows.push_back(row); });
    return rows;
}

QByteArray titleKey(QByteArrayView title)
{
    return cp932::toLower(cp932::trimmedView(title));
}

ImportResult importEntries(const QByteArray& bytes, TitleSet& takenTitles)
{
    ImportResult result;
    // Sized from the file's line ends, which bound its rows, so that the lists
    // do not move as they grow; lines ended by CR alone just let them grow.
    const qsizetype rows = lineEndCount(bytes) + 1;
    result.added.reserve(size_t(rows));
    takenTitles.reserve(rows);
    forEachRow(bytes, [&](const Row& row) {
        const QList<QByteArray>& values = row.values;
        if (values.isEmpty() || values.first().isEmpty())
            return;
        const QByteArrayView title = values.first();
        if (const auto refusal = refusalOf(values)) {
            // A row under a taken title is skipped, refused or not.
            if (takenTitles.rowOf(title) < 0)
                result.refused.push_back({row.line, *refusal});
            return;
        }
        if (takenTitles.insert(title, int(result.added.size())) >= 0)
            return;
        const qsizetype taken = std::min<qsizetype>(Entry::fieldCount, values.size());
        qsizetype size = Entry::fieldCount - 1;
        for (qsizetype index = 0; index < taken; ++index)
            size += values[index].size();
        // Written in place, in one allocation; missing values stay empty.
        QByteArray line(size, Qt::Uninitialized);
        char* at = line.data();
        for (qsizetype index = 0; index < Entry::fieldCount; ++index) {
            if (index > 0)
                *at++ = ',';
            if (index < taken && !values[index].isEmpty()) {
                std::memcpy(at, values[index].constData(), size_t(values[index].size()));
                at += values[index].size();
            }
        }
        result.added.emplace_back(title, std::move(line));
    });
    return result;
}

} // namespace csv
