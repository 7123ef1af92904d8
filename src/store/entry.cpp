/*
 * Converts entry lines to and from the eight Entry fields and reads a line's Title, finding commas
 * with cp932::indexOfByte. Entry::field reaches the fields by position through a member-pointer
 * table.
 */
#include "entry.h"

#include "cp932.h"

namespace {
constexpr std::array<QByteArray Entry::*, Entry::fieldCount> fieldMembers{
    &Entry::title, &Entry::login, &Entry::password, &Entry::url,
    &Entry::mail,  &Entry::genre, &Entry::regDay,   &Entry::refDay};
}

QByteArray& Entry::field(int index)
{
    return this->*fieldMembers[static_cast<size_t>(index)];
}

const QByteArray& Entry::field(int index) const
{
    return const_cast<Entry*>(this)->field(index);
}

Entry parseEntryLine(const QByteArray& line)
{
    Entry entry;
    qsizetype pos = 0;
    // Once a comma is missing, each later search from the same pos fails too. The remaining fields
    // before refDay then stay empty and refDay takes the rest, so "a,b" gives title "a" and refDay
    // "b".
    for (int index = 0; index < Entry::fieldCount - 1; ++index) {
        const qsizetype comma = cp932::indexOfByte(line, ',', pos);
        if (comma < 0)
            continue;
        entry.field(index) = line.mid(pos, comma - pos);
        pos = comma + 1;
    }
    entry.refDay = line.mid(pos);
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
