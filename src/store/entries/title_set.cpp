/*
 * Keeps titles in an open-addressing hash table with linear probing. Each title is folded by the
 * rule into the shared keys_ buffer, entries_ records where its folded bytes lie and which row
 * owns it, and slots_ maps hash positions to entries. The table size is a power of two, kept at
 * least twice the entry count, so a probe always reaches a free slot. grow() doubles the table and
 * re-places every entry from its stored hash.
 */
#include "store/entries/title_set.h"

#include "store/text/cp932.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

size_t capacityFor(qsizetype expected)
{
    size_t capacity = 16;
    // Finds the smallest power of two, at least 16, that holds twice the expected count: 100
    // expected gives 256.
    while (capacity < size_t(expected) * 2)
        capacity *= 2;
    return capacity;
}

quint32 tagOf(size_t hash)
{
    // The tag is the hash's high half, while the slot index comes from its low bits.
    return quint32(quint64(hash) >> 32);
}

} // namespace

TitleSet::TitleSet(Rule rule, qsizetype expected)
    : rule_(rule), slots_(capacityFor(expected), Slot{0, 0})
{
    reserve(expected);
}

void TitleSet::reserve(qsizetype count)
{
    const size_t total = entries_.size() + size_t(count);
    while (total * 2 > slots_.size())
        grow();
    entries_.reserve(total);
    // Most titles are short; the buffer grows by doubling beyond this.
    keys_.reserve(std::max(keys_.capacity(), keys_.size() + count * 16));
}

size_t TitleSet::foldOnto(QByteArray& out, QByteArrayView title) const
{
    const qsizetype start = out.size();
    cp932::appendLower(out, rule_ == Rule::TrimmedCaseFolded ? cp932::trimmedView(title) : title);
    return qHash(QByteArrayView(out).sliced(start));
}

size_t TitleSet::find(QByteArrayView key, size_t hash) const
{
    const quint32 tag = tagOf(hash);
    const size_t mask = slots_.size() - 1;
    // The loop ends because the load stays at most one half, so a free slot is always met.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& held = slots_[slot];
        if (held.entry == 0)
            return slot;
        if (held.tag != tag)
            continue;
        const Key& known = entries_[held.entry - 1];
        if (known.hash == hash && QByteArrayView(keys_).sliced(known.offset, known.size) == key)
            return slot;
    }
}

int TitleSet::insert(QByteArrayView title, int row)
{
    // The table is grown before the fold, since grow() rebuilds slots_ and the slot found below
    // must stay valid.
    if ((entries_.size() + 1) * 2 > slots_.size())
        grow();
    // Folded straight into the key buffer; taken back off when already held.
    const qsizetype offset = keys_.size();
    const size_t hash = foldOnto(keys_, title);
    const qsizetype size = keys_.size() - offset;
    const size_t slot = find(QByteArrayView(keys_).sliced(offset, size), hash);
    if (const quint32 held = slots_[slot].entry; held != 0) {
        // Dropping the duplicate's folded bytes keeps each key in keys_ only once.
        keys_.truncate(offset);
        return entries_[held - 1].row;
    }
    entries_.push_back({hash, offset, size, row});
    slots_[slot] = {tagOf(hash), quint32(entries_.size())};
    return -1;
}

qsizetype TitleSet::insertAll(std::span<const QByteArrayView> titles)
{
    reserve(qsizetype(titles.size()));
    for (size_t index = 0; index < titles.size(); ++index) {
        if (insert(titles[index], int(index)) >= 0)
            return qsizetype(index);
    }
    return -1;
}

int TitleSet::rowOf(QByteArrayView title) const
{
    scratch_.truncate(0);
    const size_t hash = foldOnto(scratch_, title);
    const quint32 held = slots_[find(scratch_, hash)].entry;
    return held == 0 ? -1 : entries_[held - 1].row;
}

void TitleSet::grow()
{
    slots_.assign(slots_.size() * 2, Slot{0, 0});
    const size_t mask = slots_.size() - 1;
    for (size_t index = 0; index < entries_.size(); ++index) {
        // Keys are distinct, so re-placing needs no comparison, only the first free slot.
        size_t slot = entries_[index].hash & mask;
        while (slots_[slot].entry != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = {tagOf(entries_[index].hash), quint32(index + 1)};
    }
}
