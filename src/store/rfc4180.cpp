/*
 * Parses CSV bytes into records of raw byte values, each tagged with the line it starts on, and
 * writes records with every value quoted. read walks the bytes once, sharing its position and line
 * counter with quotedValue, which undoubles quotes and counts line ends inside quoted values.
 */
#include "rfc4180.h"

#include <cstring>

namespace rfc4180 {

namespace {

bool endsValue(char byte)
{
    return byte == ',' || byte == '\r' || byte == '\n';
}

// Steps over the line end at `pos` (CR LF counts as one).
void skipLineEnd(QByteArrayView bytes, qsizetype& pos)
{
    // A lone CR or lone LF steps one byte; CR LF steps two.
    if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')
        ++pos;
    ++pos;
}

// Line ends in bytes [from, to), CR LF counting once.
int lineEndsIn(QByteArrayView bytes, qsizetype from, qsizetype to)
{
    int count = 0;
    for (qsizetype pos = from; pos < to; ++pos) {
        // A CR counts only when no LF follows it inside the range: "a\r\nb\rc" holds two line
        // ends.
        if (bytes[pos] == '\n' || (bytes[pos] == '\r' && (pos + 1 >= to || bytes[pos + 1] != '\n')))
            ++count;
    }
    return count;
}

// A quoted value from the opening quote at `pos`, with any text after the
// closing quote up to the next separator or line end.
QByteArray quotedValue(QByteArrayView bytes, qsizetype& pos, int& line)
{
    QByteArray value;
    ++pos;
    // Most values end at their first quote: taken in one piece.
    if (const qsizetype quote = bytes.indexOf('"', pos);
        quote >= 0 && (quote + 1 >= bytes.size() || endsValue(bytes[quote + 1]))) {
        line += lineEndsIn(bytes, pos, quote);
        value = bytes.sliced(pos, quote - pos).toByteArray();
        pos = quote + 1;
        return value;
    }
    // Copies the runs between quotes and turns each doubled quote into one; with no closing quote,
    // the rest of the input becomes the value.
    for (;;) {
        const char* data = bytes.data();
        const auto* quote = static_cast<const char*>(
            std::memchr(data + pos, '"', static_cast<size_t>(bytes.size() - pos)));
        const qsizetype end = quote ? quote - data : bytes.size();
        line += lineEndsIn(bytes, pos, end);
        value += bytes.sliced(pos, end - pos);
        pos = end;
        if (!quote)
            return value;
        ++pos;
        if (pos < bytes.size() && bytes[pos] == '"') {
            value += '"';
            ++pos;
            continue;
        }
        break;
    }
    // Text after the closing quote is appended raw: "a"b gives the value ab.
    const qsizetype start = pos;
    while (pos < bytes.size() && !endsValue(bytes[pos]))
        ++pos;
    value += bytes.sliced(start, pos - start);
    return value;
}

} // namespace

std::vector<Record> read(QByteArrayView bytes)
{
    std::vector<Record> records;
    qsizetype pos = 0;
    int line = 1;
    while (pos < bytes.size()) {
        // A blank line makes no record but still advances the line count.
        if (bytes[pos] == '\r' || bytes[pos] == '\n') {
            skipLineEnd(bytes, pos);
            ++line;
            continue;
        }
        Record record;
        record.line = line;
        // Reserves as many values as the previous record had, as rows are usually the same width.
        record.values.reserve(records.empty() ? 8 : records.back().values.size());
        for (;;) {
            if (pos < bytes.size() && bytes[pos] == '"') {
                record.values.append(quotedValue(bytes, pos, line));
            } else {
                const qsizetype start = pos;
                while (pos < bytes.size() && !endsValue(bytes[pos]))
                    ++pos;
                record.values.append(bytes.sliced(start, pos - start).toByteArray());
            }
            // A trailing comma still yields an empty last value: "a," gives two values.
            if (pos >= bytes.size())
                break;
            if (bytes[pos] == ',') {
                ++pos;
                continue;
            }
            skipLineEnd(bytes, pos);
            ++line;
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

void appendRecord(QByteArray& out, std::span<const QByteArray> values)
{
    // Every value is quoted and its quotes doubled (a"b becomes "a""b"); an empty span writes only
    // CR LF.
    for (size_t index = 0; index < values.size(); ++index) {
        if (index > 0)
            out += ',';
        out += '"';
        for (const char byte : values[index]) {
            if (byte == '"')
                out += '"';
            out += byte;
        }
        out += '"';
    }
    out += "\r\n";
}

} // namespace rfc4180
