/*
 * Splits CSV bytes into records and writes records back out. read walks the bytes once, keeping
 * one position and one line counter. Unquoted values run to the next separator or line end.
 * quotedValue takes quoted values and counts the line ends inside them, so each record keeps the
 * line it starts on. separatorOf guesses the separator from the first record, and appendRecord
 * writes one record with every value quoted.
 */
#include "store/exchange/rfc4180.h"

namespace rfc4180 {

namespace {

bool endsValue(char byte, char separator)
{
    // True for a byte that closes an unquoted value, or closes the text after a closing quote.
    return byte == separator || byte == '\r' || byte == '\n';
}

// Steps over the line end at `pos` (CR LF counts as one).
void skipLineEnd(QByteArrayView bytes, qsizetype& pos)
{
    // Called only with pos on a CR or LF; a CR directly followed by LF is stepped over together
    // with it.
    if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')
        ++pos;
    ++pos;
}

// Line ends in bytes [from, to), CR LF counting once.
int lineEndsIn(QByteArrayView bytes, qsizetype from, qsizetype to)
{
    int count = 0;
    for (qsizetype pos = from; pos < to; ++pos) {
        // A CR counts only when no LF follows it inside the range: in a CR LF b the LF alone is
        // counted, giving 1.
        if (bytes[pos] == '\n' || (bytes[pos] == '\r' && (pos + 1 >= to || bytes[pos + 1] != '\n')))
            ++count;
    }
    return count;
}

// A quoted value from the opening quote at `pos`, with any text after the
// closing quote up to the next separator or line end.
QByteArray quotedValue(QByteArrayView bytes, qsizetype& pos, int& line, Dialect dialect)
{
    QByteArray value;
    // pos arrives on the opening quote; the value starts after it.
    ++pos;
    // Most values end at their first quote: taken in one piece.
    if (const qsizetype quote = bytes.indexOf('"', pos);
        quote >= 0 &&
        (quote + 1 >= bytes.size() || endsValue(bytes[quote + 1], dialect.separator)) &&
        (!dialect.backslashEscapes || bytes.sliced(pos, quote - pos).indexOf('\\') < 0)) {
        // The fast path applies when the first quote is followed by a separator, a line end or the
        // end of the text, and, with escapes on, no backslash lies before it. Example: "ab",x has
        // its quote at 3 and a comma after it, so the result is ab and pos is left on the comma.
        line += lineEndsIn(bytes, pos, quote);
        value = bytes.sliced(pos, quote - pos).toByteArray();
        pos = quote + 1;
        return value;
    }
    // The next quote, or backslash where it escapes.
    const auto nextStop = [&](qsizetype from) {
        const qsizetype quote = bytes.indexOf('"', from);
        const qsizetype end = quote < 0 ? bytes.size() : quote;
        if (!dialect.backslashEscapes)
            return end;
        const qsizetype backslash = bytes.sliced(from, end - from).indexOf('\\');
        return backslash < 0 ? end : from + backslash;
    };
    for (;;) {
        const qsizetype end = nextStop(pos);
        line += lineEndsIn(bytes, pos, end);
        value += bytes.sliced(pos, end - pos);
        pos = end;
        // An unclosed quote runs to the end of the text and returns what was gathered.
        if (pos >= bytes.size())
            return value;
        if (bytes[pos] == '\\') {
            // A backslash before a quote or a backslash keeps only the escaped byte; before
            // anything else, or at the very end, the backslash stays as it is.
            if (pos + 1 < bytes.size() && (bytes[pos + 1] == '"' || bytes[pos + 1] == '\\')) {
                value += bytes[pos + 1];
                pos += 2;
            } else {
                value += '\\';
                ++pos;
            }
            continue;
        }
        ++pos;
        // A doubled quote is one literal quote and the value goes on; a single quote closes the
        // value.
        if (pos < bytes.size() && bytes[pos] == '"') {
            value += '"';
            ++pos;
            continue;
        }
        break;
    }
    // Text between the closing quote and the next separator or line end is appended as it stands,
    // so "ab"cd gives abcd.
    const qsizetype start = pos;
    while (pos < bytes.size() && !endsValue(bytes[pos], dialect.separator))
        ++pos;
    value += bytes.sliced(start, pos - start);
    return value;
}

} // namespace

std::vector<Record> read(QByteArrayView bytes, Dialect dialect)
{
    std::vector<Record> records;
    qsizetype pos = 0;
    int line = 1;
    while (pos < bytes.size()) {
        // A line end where a record would start is an empty line, which gives no record.
        if (bytes[pos] == '\r' || bytes[pos] == '\n') {
            skipLineEnd(bytes, pos);
            ++line;
            continue;
        }
        Record record;
        record.line = line;
        record.values.reserve(records.empty() ? 8 : records.back().values.size());
        for (;;) {
            // A quote opens a quoted value only as the first byte of a value; anywhere else it is
            // ordinary text.
            if (pos < bytes.size() && bytes[pos] == '"') {
                record.values.append(quotedValue(bytes, pos, line, dialect));
            } else {
                const qsizetype start = pos;
                while (pos < bytes.size() && !endsValue(bytes[pos], dialect.separator))
                    ++pos;
                record.values.append(bytes.sliced(start, pos - start).toByteArray());
            }
            if (pos >= bytes.size())
                break;
            if (bytes[pos] == dialect.separator) {
                // After a separator at the very end the loop runs once more and appends an empty
                // value, so a,b, gives three values.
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

char separatorOf(QByteArrayView bytes)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const char byte : bytes) {
        if (byte == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (byte == '\r' || byte == '\n')
            break;
        else if (byte == ',')
            ++commas;
        else if (byte == ';')
            ++semicolons;
        else if (byte == '\t')
            ++tabs;
    }
    // Ties go to comma first, then to semicolon. Example: 0 commas, 3 semicolons and 3 tabs give a
    // semicolon; 2 commas and 2 semicolons give a comma.
    if (semicolons > commas && semicolons >= tabs)
        return ';';
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return ',';
}

void appendRecord(QByteArray& out, std::span<const QByteArray> values)
{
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
