/*
 * Builds the case-insensitive suggestion lists for the login, mail and genre combo boxes and
 * serves them as item models. SuggestionList appends each value's bytes to one block and records
 * where it ends. An open-addressed table of folded forms, with a one-byte hash tag per slot, turns
 * away values already held in another casing. suggestionListsFrom fills three lists from the
 * defaults line and the entries, then squeezes them, after which they take no more values.
 * SuggestionModel reads its shared list until a row is inserted or copied out, then keeps its own
 * rows, decoding each row's text only when asked.
 */
#include "suggestion_lists.h"

#include "store/entries/entry.h"
#include "store/entries/entry_store.h"
#include "store/text/cp932.h"

#include <QComboBox>

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// Whether case folding leaves the value as it is: plain ASCII without
// capitals, the common case, checked without a copy.
bool foldsToItself(QByteArrayView value)
{
    for (const char byte : value) {
        const auto code = static_cast<unsigned char>(byte);
        // A byte of 0x80 or more may belong to a two-byte character, so any such byte sends the
        // value through cp932 folding.
        if (code >= 0x80 || (code >= 'A' && code <= 'Z'))
            return false;
    }
    return true;
}

// Shares the bytes of a value that folds to itself.
QByteArray folded(const QByteArray& value)
{
    return foldsToItself(value) ? value : cp932::toLower(value);
}

size_t hashOf(QByteArrayView bytes)
{
    return std::hash<std::string_view>{}(std::string_view(bytes.data(), size_t(bytes.size())));
}

// Linear probing stays fast while at most two thirds of the slots are taken.
size_t tableSizeFor(qsizetype values)
{
    // Example: 100 values get 100 + 50 + 1 = 151 slots, so at most 100 of 151 are taken. Ten or
    // fewer values get the minimum of 16.
    return std::max<size_t>(16, size_t(values) + size_t(values) / 2 + 1);
}

// The slot a hash starts probing at: its low half scaled to the table's size,
// which need not be a power of two.
size_t homeSlot(size_t hash, size_t tableSize)
{
    // The low 32 bits times the size, shifted down by 32, lands in 0 to size - 1. Example: a low
    // half of 0x80000000 with 151 slots starts at slot 75.
    return size_t((quint64(quint32(hash)) * tableSize) >> 32);
}

quint8 tagOf(size_t hash)
{
    // The tag is the top byte of the full hash.
    return quint8(hash >> (8 * sizeof(size_t) - 8));
}

} // namespace

SuggestionList::SuggestionList(qsizetype capacity) : capacity_(capacity)
{
    // add() refuses values past capacity, so the table never passes two thirds full and never
    // needs to grow. Every probe therefore meets a free slot.
    slots_.resize(tableSizeFor(capacity), 0);
    tags_.resize(slots_.size(), 0);
    ends_.reserve(size_t(capacity));
}

QByteArrayView SuggestionList::value(qsizetype index) const
{
    // Value i runs from the end of value i - 1 (0 for the first) to its own end. Example: with
    // ends {3, 7}, value 1 is bytes 3 to 6.
    const qsizetype begin = index == 0 ? 0 : ends_[size_t(index) - 1];
    return QByteArrayView(bytes_).sliced(begin, ends_[size_t(index)] - begin);
}

QList<QByteArray> SuggestionList::values() const
{
    QList<QByteArray> all;
    all.reserve(size());
    for (qsizetype index = 0; index < size(); ++index)
        all.append(value(index).toByteArray());
    return all;
}

QByteArrayView SuggestionList::foldedValue(qsizetype index) const
{
    // When folding changed no value, every folded form is the value itself and the hash lookup is
    // skipped.
    if (changedByFolding_.isEmpty())
        return value(index);
    const auto changed = changedByFolding_.constFind(index);
    return changed == changedByFolding_.cend() ? value(index) : QByteArrayView(*changed);
}

size_t SuggestionList::slotOf(QByteArrayView folded, size_t hash) const
{
    const quint8 tag = tagOf(hash);
    for (size_t slot = homeSlot(hash, slots_.size());;) {
        const quint32 held = slots_[slot];
        // A free slot ends the probe, meaning the folded form is not held; the loop always finds
        // one because the table is never full.
        if (held == 0 || (tags_[slot] == tag && foldedValue(qsizetype(held) - 1) == folded))
            return slot;
        if (++slot == slots_.size())
            slot = 0;
    }
}

void SuggestionList::add(QByteArrayView value)
{
    // Empty values, a full list, and values that would push the block past what a quint32 end
    // offset can mark are all dropped without notice.
    if (value.isEmpty() || size() >= capacity_ ||
        bytes_.size() + value.size() > qsizetype(std::numeric_limits<quint32>::max()))
        return;
    QByteArray changed;
    if (!foldsToItself(value))
        cp932::appendLower(changed, value);
    // A value that folds to itself leaves `changed` null and is hashed and compared as it stands,
    // with no copy.
    const QByteArrayView folded = changed.isNull() ? value : QByteArrayView(changed);
    const size_t hash = hashOf(folded);
    const size_t slot = slotOf(folded, hash);
    // A taken slot means the list already holds this value in some casing, and the first form
    // stays.
    if (slots_[slot] != 0)
        return;
    bytes_.append(value);
    ends_.push_back(quint32(bytes_.size()));
    if (!changed.isNull())
        changedByFolding_.insert(size() - 1, std::move(changed));
    slots_[slot] = quint32(size());
    tags_[slot] = tagOf(hash);
}

void SuggestionList::squeeze()
{
    bytes_.squeeze();
    ends_.shrink_to_fit();
    // A list of few distinct values (genres) need not keep a table sized for
    // every entry.
    capacity_ = size();
    // With capacity_ now equal to size(), every later add() returns at once.
    const size_t tableSize = tableSizeFor(size());
    // The table is rebuilt only when the new size is at most three quarters of the old. Example:
    // capacity 1001 gave 1502 slots, and 20 genres need only 31, so the table is rebuilt.
    if (tableSize * 4 > slots_.size() * 3)
        return;
    slots_.assign(tableSize, 0);
    slots_.shrink_to_fit();
    tags_.assign(tableSize, 0);
    tags_.shrink_to_fit();
    // Values go back in index order; their folded forms are already distinct, so each probe ends
    // at a free slot.
    for (qsizetype index = 0; index < size(); ++index) {
        const QByteArrayView folded = foldedValue(index);
        const size_t hash = hashOf(folded);
        const size_t slot = slotOf(folded, hash);
        slots_[slot] = quint32(index + 1);
        tags_[slot] = tagOf(hash);
    }
}

bool SuggestionList::holdsIgnoringCase(const QByteArray& bytes) const
{
    const QByteArray key = folded(bytes);
    return slots_[slotOf(key, hashOf(key))] != 0;
}

SuggestionLists suggestionListsFrom(const QByteArray& defaultsLine, const EntryStore& entries)
{
    // No entries gives three empty lists, even when the defaults line holds values.
    if (entries.isEmpty())
        return {};
    // The extra slot is for the default value beside one value per entry.
    const qsizetype capacity = qsizetype(entries.items().size()) + 1;
    auto logins = std::make_shared<SuggestionList>(capacity);
    auto mails = std::make_shared<SuggestionList>(capacity);
    auto genres = std::make_shared<SuggestionList>(capacity);
    // Defaults positions 0, 2 and 3 are Login, Mail and Genre. value() gives an empty array for a
    // missing position, and add() skips empty values.
    const QList<QByteArray> defaults = cp932::split(defaultsLine, ',');
    logins->add(defaults.value(0));
    mails->add(defaults.value(2));
    genres->add(defaults.value(3));
    for (const EntryStore::Item& item : entries.items()) {
        // Entry positions 1, 4 and 5 are Login, Mail and Genre, as fieldCaption numbers them.
        const EntryLineFields fields = entryLineFields(item.line);
        logins->add(fields[1]);
        mails->add(fields[4]);
        genres->add(fields[5]);
    }
    for (const auto& list : {logins, mails, genres})
        list->squeeze();
    return {std::move(logins), std::move(mails), std::move(genres)};
}

SuggestionModel::SuggestionModel(std::shared_ptr<const SuggestionList> list, QObject* parent)
    : QAbstractListModel(parent), list_(std::move(list))
{
}

QByteArray SuggestionModel::bytesOf(int row) const
{
    // Once own rows exist, they replace the list entirely.
    return ownRows_ ? ownRows_->at(row) : list_->value(row).toByteArray();
}

int SuggestionModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(ownRows_ ? ownRows_->size() : list_->size());
}

QVariant SuggestionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // texts_ caches decoded text per row; a display or edit setData writes its text here,
        // which then wins over the decoded bytes.
        auto text = texts_.find(index.row());
        if (text == texts_.end())
            text = texts_.insert(index.row(), cp932::decode(bytesOf(index.row())));
        return *text;
    }
    case Qt::UserRole:
        return bytesOf(index.row());
    default:
        return {};
    }
}

bool SuggestionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        texts_.insert(index.row(), value.toString());
        break;
    case Qt::UserRole: {
        // A value of the shared list is replaced for this combo box alone.
        if (!ownRows_)
            ownRows_ = list_->values();
        QByteArray& bytes = (*ownRows_)[index.row()];
        // A replaced value may still be held by another row; a new row's
        // empty bytes are not a value.
        const bool replaced = !bytes.isEmpty();
        bytes = value.toByteArray();
        if (replaced)
            ownFolded_.reset();
        else if (ownFolded_ && !bytes.isEmpty())
            ownFolded_->insert(folded(bytes));
        break;
    }
    default:
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

bool SuggestionModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // The first insertion copies every shared value into own rows; the shared list itself is never
    // changed.
    if (!ownRows_)
        ownRows_ = list_->values();
    // New rows hold empty bytes until a UserRole setData fills them.
    ownRows_->insert(row, count, QByteArray());
    // The texts already made move down with their rows.
    QHash<int, QString> moved;
    moved.reserve(texts_.size());
    for (auto text = texts_.cbegin(); text != texts_.cend(); ++text)
        moved.insert(text.key() >= row ? text.key() + count : text.key(), text.value());
    texts_ = std::move(moved);
    endInsertRows();
    return true;
}

bool SuggestionModel::holdsIgnoringCase(const QByteArray& bytes) const
{
    // Until own rows exist, the list's own table answers in one lookup.
    if (!ownRows_)
        return list_->holdsIgnoringCase(bytes);
    // Built at the first lookup after own rows appear or after a replacement reset it; later
    // additions are inserted into it directly.
    if (!ownFolded_) {
        ownFolded_.emplace();
        ownFolded_->reserve(ownRows_->size());
        for (const QByteArray& row : *ownRows_) {
            if (!row.isEmpty())
                ownFolded_->insert(folded(row));
        }
    }
    return ownFolded_->contains(folded(bytes));
}

void setSuggestions(QComboBox& combo, std::shared_ptr<const SuggestionList> list)
{
    // A new model makes its first item the current one, which would replace
    // the field's text.
    const QString text = combo.currentText();
    combo.setModel(new SuggestionModel(std::move(list), &combo));
    if (combo.currentText() != text)
        combo.setEditText(text);
}
