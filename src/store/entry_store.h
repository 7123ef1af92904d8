#pragma once

#include <QAbstractListModel>
#include <QByteArray>

#include <vector>

// The entry store: for every entry, in the user's order, the title as listed
// and the entry line. Both live in one vector, so the title list and the
// entry-line list can never drift apart.
//
// Every entry carries an id that names it for as long as the program runs:
// changing or moving the entry keeps it, and ids are never used twice. So a
// window that copied the entries earlier (the batch list) can tell which of
// them were changed, added or removed since.
//
// The store is also the list model that views show: the display text of row i
// is its title, decoded from CP932 only when a view asks for it.
class EntryStore : public QAbstractListModel {
    Q_OBJECT
public:
    struct Item {
        QByteArray title;
        QByteArray line;
        // 0 until the store takes the item; then its id.
        quint64 id = 0;
    };

    explicit EntryStore(QObject* parent = nullptr);

    int size() const { return static_cast<int>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    const QByteArray& title(int index) const { return items_[static_cast<size_t>(index)].title; }
    const QByteArray& line(int index) const { return items_[static_cast<size_t>(index)].line; }
    const std::vector<Item>& items() const { return items_; }

    // Appends an entry line; the listed title is the line's Title.
    void appendLine(const QByteArray& line);
    void append(const QByteArray& title, const QByteArray& line);
    // Appends many entries at once (one insertion for any number of entries).
    // Items with an id keep it (ids must be unique); the others get new ones.
    void appendItems(std::vector<Item> items);
    // Changes the entry at `index`, which keeps its id.
    void replace(int index, const QByteArray& title, const QByteArray& line);
    void remove(int index);
    // Exchanges the entries at two neighbouring or distant positions.
    void swap(int first, int second);
    void clear();
    // Replaces the whole content at once (one reset for any number of entries).
    // Items with an id keep it (ids must be unique); the others get new ones.
    void assign(std::vector<Item> items);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void identify(std::vector<Item>& items);

    std::vector<Item> items_;
    quint64 nextId_ = 1;
};
