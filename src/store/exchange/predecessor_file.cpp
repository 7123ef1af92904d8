/*
 * Reads the predecessor's line-per-field file: textLines splits the bytes into lines,
 * readPredecessorRecords groups them by the version's record length, and predecessorEntryLine
 * joins a record with commas. fitsEntryLine tells whether that joining would keep every field
 * whole.
 */
#include "store/exchange/predecessor_file.h"

#include "store/text/cp932.h"

namespace {

QList<QByteArray> textLines(const QByteArray& bytes)
{
    // A trail byte of Shift-JIS is never CR or LF, so splitting byte by byte
    // never cuts a character.
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype pos = 0; pos < bytes.size(); ++pos) {
        if (bytes[pos] != '\r' && bytes[pos] != '\n')
            continue;
        lines.append(bytes.mid(start, pos - start));
        // CR LF is one break: skipping its LF keeps "a\r\nb" as "a", "b" rather than "a", "", "b".
        if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
    }
    // Bytes after the last break form one more line; a break at the end leaves start at size,
    // adding nothing.
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

QByteArray optionalField(const QByteArray& line)
{
    return line == "*" ? QByteArray() : line;
}

} // namespace

bool PredecessorRecord::fitsEntryLine() const
{
    for (const QByteArray* field : {&title, &url, &login, &password, &mail}) {
        if (field->contains(',') || cp932::endsInLoneLeadByte(*field))
            return false;
    }
    return true;
}

QList<PredecessorRecord> readPredecessorRecords(const QByteArray& bytes, PredecessorVersion version)
{
    const QList<QByteArray> lines = textLines(bytes);
    const int length = predecessorRecordLength(version);
    QList<PredecessorRecord> records;
    records.reserve(lines.size() / length);
    // The loop stops short of a partial record: nine lines of Ver148 give two records, the ninth
    // line dropped.
    for (qsizetype first = 0; first + length <= lines.size(); first += length) {
        PredecessorRecord record;
        record.title = lines[first];
        record.url = optionalField(lines[first + 1]);
        record.login = optionalField(lines[first + 2]);
        record.password = lines[first + 3];
        if (version == PredecessorVersion::Ver150)
            record.mail = optionalField(lines[first + 4]);
        records.append(std::move(record));
    }
    return records;
}

QByteArray predecessorEntryLine(const PredecessorRecord& record, const QByteArray& today)
{
    // Login comes before URL here, unlike the file's order.
    return record.title + ',' + record.login + ',' + record.password + ',' + record.url + ',' +
           record.mail + ",," + today + ',';
}
