/*
 * Maps each title's folded key to its row in a hash, so a repeated title is found in one pass;
 * insert reports the row an existing key holds, and insertAll stops at the first such title.
 */
#include "title_index.h"

#include "csv.h"

TitleIndex::TitleIndex(qsizetype expected)
{
    reserve(expected);
}

void TitleIndex::reserve(qsizetype count)
{
    if (count > 0)
        rowOfKey_.reserve(rowOfKey_.size() + count);
}

int TitleIndex::insert(QByteArrayView title, int row)
{
    // One lookup: a key not held yet is added with row 0 and grows the table.
    const qsizetype held = rowOfKey_.size();
    int& rowOfKey = rowOfKey_[csv::titleKey(title)];
    // The size stays the same only when operator[] found the key, so the held row comes back
    // untouched.
    if (rowOfKey_.size() == held)
        return rowOfKey;
    rowOfKey = row;
    return -1;
}

qsizetype TitleIndex::insertAll(std::span<const QByteArrayView> titles)
{
    reserve(qsizetype(titles.size()));
    for (size_t index = 0; index < titles.size(); ++index) {
        if (insert(titles[index], int(index)) >= 0)
            return qsizetype(index);
    }
    return -1;
}

int TitleIndex::rowOf(QByteArrayView title) const
{
    return rowOfKey_.value(csv::titleKey(title), -1);
}
