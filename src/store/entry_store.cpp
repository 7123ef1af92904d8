/*
 * Holds the entries in items_ behind the list model, wrapping each change in the matching insert,
 * remove, reset or dataChanged notification. Each appended item takes the next id. identify()
 * gives id-less items new ids and raises nextId_ past any id an item brings, so later ids are not
 * reused.
 */
#include "entry_store.h"

#include "cp932.h"
#include "entry.h"

#include <algorithm>
#include <utility>

EntryStore::EntryStore(QObject* parent) : QAbstractListModel(parent) {}

void EntryStore::appendLine(const QByteArray& line)
{
    // The listed title is copied from the line's Title, giving "Bank" from "Bank,me,...".
    append(titleOfEntryLine(line), line);
}

void EntryStore::append(const QByteArray& title, const QByteArray& line)
{
    const int row = size();
    beginInsertRows(QModelIndex(), row, row);
    items_.push_back({title, line, nextId_++});
    endInsertRows();
}

void EntryStore::appendItems(std::vector<Item> items)
{
    if (items.empty())
        return;
    identify(items);
    const int first = size();
    // Rows run from first through first + count - 1. The empty case returned earlier, since an
    // empty range cannot be announced.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(items.size()) - 1);
    items_.insert(items_.end(), std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
    endInsertRows();
}

void EntryStore::replace(int index, const QByteArray& title, const QByteArray& line)
{
    Item& item = items_[static_cast<size_t>(index)];
    item.title = title;
    item.line = line;
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed);
}

void EntryStore::remove(int index)
{
    beginRemoveRows(QModelIndex(), index, index);
    items_.erase(items_.begin() + index);
    endRemoveRows();
}

void EntryStore::swap(int first, int second)
{
    if (first == second)
        return;
    std::swap(items_[static_cast<size_t>(first)], items_[static_cast<size_t>(second)]);
    // One range covers both rows and every row between them.
    Q_EMIT dataChanged(index(std::min(first, second)), index(std::max(first, second)));
}

void EntryStore::clear()
{
    assign({});
}

void EntryStore::assign(std::vector<Item> items)
{
    identify(items);
    beginResetModel();
    // A reset is used instead of row signals, so any number of items costs one notification.
    items_ = std::move(items);
    endResetModel();
}

void EntryStore::identify(std::vector<Item>& items)
{
    for (Item& item : items) {
        if (item.id == 0)
            item.id = nextId_++;
        else
            nextId_ = std::max(nextId_, item.id + 1);
    }
}

int EntryStore::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant EntryStore::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    if (role == Qt::DisplayRole)
        return cp932::decode(title(index.row()));
    return {};
}
