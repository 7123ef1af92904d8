#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QExplicitlySharedDataPointer>

#include <memory>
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
// A window that keeps the entries as they were (the batch list's snapshot)
// shares the store's items instead of copying them: the store copies its items
// only when it changes while they are shared.
//
// The store is also the list model that views show: the display text of row i
// is its title, decoded from CP932 only when a view asks for it.
class EntryStore : public QAbstractListModel {
    Q_OBJECT
public:
    // An entry: its listed title, its line and its id. The listed title is
    // nearly always the line's Title and is then read from the line, not
    // kept twice.
    class Item {
    public:
        Item() = default;
        Item(QByteArrayView title, QByteArray line, quint64 id = 0);
        // An item whose listed title is the line's Title.
        static Item ofLine(QByteArray line, quint64 id = 0);

        // The title as listed, valid while the item's line is unchanged.
        QByteArrayView title() const;
        // Whether the listed title is the line's Title.
        bool listsTheLinesTitle() const { return !ownTitle_; }
        void setTitle(QByteArrayView title);

        QByteArray line;
        // 0 until the store takes the item; then its id.
        quint64 id = 0;

    private:
        struct OwnTitle : QSharedData {
            QByteArray bytes;
        };
        // The listed title where it is not the line's Title (a blank at
        // either end, say); null otherwise. A pointer, so that the many items
        // without one stay small.
        QExplicitlySharedDataPointer<OwnTitle> ownTitle_;
    };

    explicit EntryStore(QObject* parent = nullptr);

    int size() const { return static_cast<int>(items_->size()); }
    bool isEmpty() const { return items_->empty(); }
    QByteArrayView title(int index) const { return (*items_)[static_cast<size_t>(index)].title(); }
    const QByteArray& line(int index) const { return (*items_)[static_cast<size_t>(index)].line; }
    const std::vector<Item>& items() const { return *items_; }
    // The items as they are now, unchanged by later changes of the store.
    std::shared_ptr<const std::vector<Item>> sharedItems() const { return items_; }

    // Appends an entry line; the listed title is the line's Title.
    void appendLine(const QByteArray& line);
    void append(QByteArrayView title, const QByteArray& line);
    // Appends many entries at once (one insertion for any number of entries).
    // Items with an id keep it (ids must be unique); the others get new ones.
    void appendItems(std::vector<Item> items);
    // Changes the entry at `index`, which keeps its id.
    void replace(int index, QByteArrayView title, const QByteArray& line);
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
    // The items to change: a copy of their own while they are shared.
    std::vector<Item>& changeableItems();

    std::shared_ptr<std::vector<Item>> items_ = std::make_shared<std::vector<Item>>();
    quint64 nextId_ = 1;
};
