#include "title_index.h"

#include "cp932.h"

#include <QHashFunctions>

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

} // namespace

TitleIndex::TitleIndex(qsizetype expected) : slots_(capacityFor(expected), 0)
{
    entries_.reserve(size_t(expected));
    // Most titles are short; the buffer grows by doubling beyond this.
    keys_.reserve(expected * 16);
}

size_t TitleIndex::find(QByteArrayView title, size_t& hash) const
{
    scratch_.clear();
    cp932::appendLower(scratch_, trimmedView(title));
    hash = qHash(QByteArrayView(scratch_));
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const quint32 held = slots_[slot];
        if (held == 0)
            return slot;
        const Key& key = entries_[held - 1];
        if (key.hash == hash &&
            QByteArrayView(keys_.constData() + key.offset, key.size) == QByteArrayView(scratch_))
            return slot;
    }
}

int TitleIndex::insert(QByteArrayView title, int row)
{
    if ((entries_.size() + 1) * 2 > slots_.size())
        grow();
    size_t hash = 0;
    const size_t slot = find(title, hash);
    if (slots_[slot] != 0)
        return entries_[slots_[slot] - 1].row;
    entries_.push_back({hash, keys_.size(), scratch_.size(), row});
    keys_.append(scratch_);
    slots_[slot] = quint32(entries_.size());
    return -1;
}

int TitleIndex::rowOf(QByteArrayView title) const
{
    size_t hash = 0;
    const quint32 held = slots_[find(title, hash)];
    return held == 0 ? -1 : entries_[held - 1].row;
}

void TitleIndex::grow()
{
    slots_.assign(slots_.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (size_t index = 0; index < entries_.size(); ++index) {
        size_t slot = entries_[index].hash & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = quint32(index + 1);
    }
}
