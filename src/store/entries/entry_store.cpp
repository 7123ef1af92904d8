/*
 * Keeps the entries as one shared vector of items behind the list model. Each change goes through
 * changeableItems(), which first copies the vector when a snapshot from sharedItems() still holds
 * it, and then wraps the edit in the model's insert, remove, reset or dataChanged signals.
 * identify() gives id-less items the next id and raises the counter past any kept id, so later ids
 * stay unused. An item stores its own title only when it differs from the line's Title; otherwise
 * title() reads it from the line.
 */
#include "store/entries/entry_store.h"

#include "store/entries/entry.h"
#include "store/text/cp932.h"

#include <algorithm>
#include <utility>

EntryStore::Item::Item(QByteArrayView title, QByteArray line, quint64 id)
    : line(std::move(line)), id(id)
{
    // The title is set after line, because setTitle compares against the line's Title.
    setTitle(title);
}

EntryStore::Item EntryStore::Item::ofLine(QByteArray line, quint64 id)
{
    Item item;
    item.line = std::move(line);
    item.id = id;
    return item;
}

QByteArrayView EntryStore::Item::title() const
{
    return ownTitle_ ? QByteArrayView(ownTitle_->bytes) : titleViewOfEntryLine(line);
}

void EntryStore::Item::setTitle(QByteArrayView title)
{
    ownTitle_.reset();
    // Only a title that differs from the line's, such as " Bank" against "Bank", allocates its own
    // copy.
    if (title != titleViewOfEntryLine(line)) {
        ownTitle_ = new OwnTitle;
        ownTitle_->bytes = title.toByteArray();
    }
}

EntryStore::EntryStore(QObject* parent) : QAbstractListModel(parent) {}

void EntryStore::appendLine(const QByteArray& line)
{
    appendItems({Item::ofLine(line)});
}

void EntryStore::append(QByteArrayView title, const QByteArray& line)
{
    const int row = size();
    beginInsertRows(QModelIndex(), row, row);
    changeableItems().emplace_back(title, line, nextId_++);
    endInsertRows();
}

void EntryStore::appendItems(std::vector<Item> items)
{
    if (items.empty())
        return;
    identify(items);
    const int first = size();
    // For example, three items appended to a store of five take rows 5 to 7.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(items.size()) - 1);
    std::vector<Item>& mine = changeableItems();
    mine.insert(mine.end(), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
    endInsertRows();
}

void EntryStore::replace(int index, QByteArrayView title, const QByteArray& line)
{
    Item& item = changeableItems()[static_cast<size_t>(index)];
    // The line goes first, because setTitle decides whether to keep its own copy by comparing with
    // the new line's Title.
    item.line = line;
    item.setTitle(title);
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed);
}

void EntryStore::remove(int index)
{
    beginRemoveRows(QModelIndex(), index, index);
    std::vector<Item>& mine = changeableItems();
    mine.erase(mine.begin() + index);
    endRemoveRows();
}

void EntryStore::swap(int first, int second)
{
    if (first == second)
        return;
    std::vector<Item>& mine = changeableItems();
    std::swap(mine[static_cast<size_t>(first)], mine[static_cast<size_t>(second)]);
    // The signal spans every row between the two, since one range must cover both.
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
    // A new vector is made, so a snapshot taken by sharedItems() keeps the old one.
    items_ = std::make_shared<std::vector<Item>>(std::move(items));
    endResetModel();
}

std::vector<EntryStore::Item>& EntryStore::changeableItems()
{
    // Only this store hands out shares, from this thread: a count of one
    // cannot grow behind its back.
    if (items_.use_count() > 1)
        items_ = std::make_shared<std::vector<Item>>(*items_);
    return *items_;
}

void EntryStore::identify(std::vector<Item>& items)
{
    // With nextId_ at 5, an item holding id 9 raises it to 10, and an item with id 0 after it then
    // takes 10.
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
        return cp932::decode(title(index.row()).toByteArray());
    return {};
}
