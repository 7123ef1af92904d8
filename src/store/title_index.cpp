#include "title_index.h"

#include "cp932.h"
#include "prefetch.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

QByteArrayView trimmedView(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

size_t capacityFor(qsizetype expected)
{
    size_t capacity = 16;
    while (capacity < size_t(expected) * 2)
        capacity *= 2;
    return capacity;
}

quint32 tagOf(size_t hash)
{
    return quint32(quint64(hash) >> 32);
}

} // namespace

TitleIndex::TitleIndex(qsizetype expected) : slots_(capacityFor(expected), Slot{0, 0})
{
    reserve(expected);
}

void TitleIndex::reserve(qsizetype count)
{
    const size_t total = entries_.size() + size_t(count);
    while (total * 2 > slots_.size())
        grow();
    entries_.reserve(total);
    // Most titles are short; the buffer grows by doubling beyond this.
    keys_.reserve(std::max(keys_.capacity(), keys_.size() + count * 16));
}

size_t TitleIndex::foldOnto(QByteArray& out, QByteArrayView title)
{
    const qsizetype start = out.size();
    cp932::appendLower(out, trimmedView(title));
    return qHash(QByteArrayView(out).sliced(start));
}

size_t TitleIndex::find(QByteArrayView key, size_t hash) const
{
    const quint32 tag = tagOf(hash);
    const size_t mask = slots_.size() - 1;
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

int TitleIndex::insert(QByteArrayView title, int row)
{
    if ((entries_.size() + 1) * 2 > slots_.size())
        grow();
    // Folded straight into the key buffer; taken back off when already held.
    const qsizetype offset = keys_.size();
    const size_t hash = foldOnto(keys_, title);
    const qsizetype size = keys_.size() - offset;
    const size_t slot = find(QByteArrayView(keys_).sliced(offset, size), hash);
    if (const quint32 held = slots_[slot].entry; held != 0) {
        keys_.truncate(offset);
        return entries_[held - 1].row;
    }
    entries_.push_back({hash, offset, size, row});
    slots_[slot] = {tagOf(hash), quint32(entries_.size())};
    return -1;
}

qsizetype TitleIndex::insertAll(std::span<const QByteArrayView> titles)
{
    // How far ahead the memory of a later title is asked for: far enough for
    // it to arrive while the titles in between are handled.
    constexpr size_t ahead = 8;
    const size_t first = entries_.size();
    reserve(qsizetype(titles.size()));
    // First every title folded into the key buffer, in order...
    for (size_t index = 0; index < titles.size(); ++index) {
        if (index + ahead < titles.size())
            prefetch(titles[index + ahead].data());
        const qsizetype offset = keys_.size();
        const size_t hash = foldOnto(keys_, titles[index]);
        entries_.push_back({hash, offset, keys_.size() - offset, int(index)});
    }
    // ...then each looked up where its hash says, in order.
    const size_t mask = slots_.size() - 1;
    for (size_t index = first; index < entries_.size(); ++index) {
        if (index + ahead < entries_.size())
            prefetch(&slots_[entries_[index + ahead].hash & mask]);
        const Key& key = entries_[index];
        const size_t slot = find(QByteArrayView(keys_).sliced(key.offset, key.size), key.hash);
        if (slots_[slot].entry != 0) {
            // The index holds what the titles before this one added.
            keys_.truncate(key.offset);
            entries_.resize(index);
            return qsizetype(index - first);
        }
        slots_[slot] = {tagOf(key.hash), quint32(index + 1)};
    }
    return -1;
}

int TitleIndex::rowOf(QByteArrayView title) const
{
    scratch_.truncate(0);
    const size_t hash = foldOnto(scratch_, title);
    const quint32 held = slots_[find(scratch_, hash)].entry;
    return held == 0 ? -1 : entries_[held - 1].row;
}

void TitleIndex::grow()
{
    slots_.assign(slots_.size() * 2, Slot{0, 0});
    const size_t mask = slots_.size() - 1;
    for (size_t index = 0; index < entries_.size(); ++index) {
        size_t slot = entries_[index].hash & mask;
        while (slots_[slot].entry != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = {tagOf(entries_[index].hash), quint32(index + 1)};
    }
}
