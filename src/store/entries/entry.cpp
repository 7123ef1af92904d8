/*
 * Splits entry lines into their eight fields, joins fields back into a line and reads a line's
 * Title, finding commas with cp932::indexOfByte. Entry::field reaches the fields by position
 * through a table of member pointers.
 */
#include "store/entries/entry.h"

#include "store/text/cp932.h"

namespace {
constexpr std::array<QByteArray Entry::*, Entry::fieldCount> fieldMembers{
    &Entry::title, &Entry::login, &Entry::password, &Entry::url,
    &Entry::mail,  &Entry::genre, &Entry::regDay,   &Entry::refDay};
}

QByteArray& Entry::field(int index)
{
    // There is no bounds check, so index must be 0 to 7.
    return this->*fieldMembers[static_cast<size_t>(index)];
}

const QByteArray& Entry::field(int index) const
{
    return const_cast<Entry*>(this)->field(index);
}

EntryLineFields entryLineFields(QByteArrayView line)
{
    EntryLineFields fields;
    qsizetype pos = 0;
    // Seven passes for eight fields. For example, "a,b" gives title "a", stops at the missing
    // second comma, and puts "b" in the last field, leaving the rest empty.
    for (size_t index = 0; index + 1 < fields.size(); ++index) {
        const qsizetype comma = cp932::indexOfByte(line, ',', pos);
        if (comma < 0)
            break;
        fields[index] = line.sliced(pos, comma - pos);
        pos = comma + 1;
    }
    fields.back() = line.sliced(pos);
    return fields;
}

Entry parseEntryLine(const QByteArray& line)
{
    const EntryLineFields fields = entryLineFields(line);
    Entry entry;
    for (int index = 0; index < Entry::fieldCount; ++index)
        entry.field(index) = fields[size_t(index)].toByteArray();
    return entry;
}

QByteArray titleOfEntryLine(const QByteArray& line)
{
    return titleViewOfEntryLine(line).toByteArray();
}

QByteArrayView titleViewOfEntryLine(const QByteArray& line)
{
    const qsizetype comma = cp932::indexOfByte(line, ',');
    return comma < 0 ? QByteArrayView() : QByteArrayView(line).first(comma);
}

QByteArray formatEntryLine(const Entry& entry)
{
    QByteArray line;
    for (int index = 0; index < Entry::fieldCount; ++index) {
        if (index > 0)
            line += ',';
        line += entry.field(index);
    }
    return line;
}
