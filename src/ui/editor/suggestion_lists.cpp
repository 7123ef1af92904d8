#include "suggestion_lists.h"

#include "store/cp932.h"
#include "store/entry.h"
#include "store/entry_store.h"

#include <QComboBox>

namespace {

// Whether case folding leaves the value as it is: plain ASCII without
// capitals, the common case, checked without a copy.
bool foldsToItself(QByteArrayView value)
{
    for (const char byte : value) {
        const auto code = static_cast<unsigned char>(byte);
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

} // namespace

SuggestionList::SuggestionList(qsizetype capacity)
{
    values_.reserve(capacity);
    folded_.reserve(capacity);
}

void SuggestionList::add(QByteArrayView value)
{
    if (value.isEmpty())
        return;
    QByteArray bytes = value.toByteArray();
    // One lookup: the set grows only by a folded form it does not hold.
    const qsizetype held = folded_.size();
    folded_.insert(folded(bytes));
    if (folded_.size() != held)
        values_.append(std::move(bytes));
}

void SuggestionList::squeeze()
{
    values_.squeeze();
    folded_.squeeze();
}

bool SuggestionList::holdsIgnoringCase(const QByteArray& bytes) const
{
    return folded_.contains(folded(bytes));
}

SuggestionLists suggestionListsFrom(const QByteArray& defaultsLine, const EntryStore& entries)
{
    if (entries.isEmpty())
        return {};
    const qsizetype capacity = qsizetype(entries.items().size()) + 1;
    auto logins = std::make_shared<SuggestionList>(capacity);
    auto mails = std::make_shared<SuggestionList>(capacity);
    auto genres = std::make_shared<SuggestionList>(capacity);
    const QList<QByteArray> defaults = cp932::split(defaultsLine, ',');
    logins->add(defaults.value(0));
    mails->add(defaults.value(2));
    genres->add(defaults.value(3));
    for (const EntryStore::Item& item : entries.items()) {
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
    return (ownRows_ ? *ownRows_ : list_->values()).at(row);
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
    if (!ownRows_)
        ownRows_ = list_->values();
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
    if (!ownRows_)
        return list_->holdsIgnoringCase(bytes);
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
