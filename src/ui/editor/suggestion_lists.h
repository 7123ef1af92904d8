#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class EntryStore;
class QComboBox;

// One suggestion list: distinct values, each once however its letters are
// cased (its first form stands). The values' bytes lie side by side in one
// block, with a table of their case-folded forms, so that a list of 100,000
// values costs about 10 bytes per value beyond the values themselves and no
// allocation per value. Immutable once built; the editor and the defaults
// window share it.
// Kept over a QList of the values with a QSet of their folded forms: with those
// the start took 1.75x as long at 10,000 entries (29.4 against 16.8 ms) and the
// entries' part of the memory at 100,000 grew from 37 to 61 MB.
class SuggestionList {
public:
    // An empty list that can take up to `capacity` values.
    explicit SuggestionList(qsizetype capacity = 0);

    qsizetype size() const { return qsizetype(ends_.size()); }
    QByteArrayView value(qsizetype index) const;
    // Every value, copied out.
    QList<QByteArray> values() const;

    // Appends `value` unless it is empty or the list holds it ignoring case;
    // at most `capacity` values and 4 GiB of bytes in all.
    void add(QByteArrayView value);
    // Gives back the room kept for values that did not come; the list takes
    // no more values after.
    void squeeze();

    // Whether the list holds `bytes`, compared as whole texts ignoring letter
    // case (as cp932::toLower folds it): one lookup, not a pass over the list.
    bool holdsIgnoringCase(const QByteArray& bytes) const;

private:
    QByteArrayView foldedValue(qsizetype index) const;
    // The slot that holds the value whose folded form is `folded`, or the free
    // slot where it would go.
    size_t slotOf(QByteArrayView folded, size_t hash) const;

    QByteArray bytes_;
    std::vector<quint32> ends_;
    qsizetype capacity_ = 0;
    // The folded forms of the values that folding changes (most values are
    // plain ASCII without capitals and fold to themselves).
    QHash<qsizetype, QByteArray> changedByFolding_;
    // Open addressing over the folded forms, at most two thirds full, its
    // size any number: 0 free, else 1 + value index; beside each slot a byte
    // of its value's hash, so that a probe compares values only when the
    // bytes agree.
    std::vector<quint32> slots_;
    std::vector<quint8> tags_;
};

// The item lists of the Login, Mail and Genre combo boxes as the editor and
// the defaults window start with them: the default from the defaults line
// (Login,Password,Mail,Genre) first, then the values of the entries in their
// order. With no entries all three are empty.
struct SuggestionLists {
    std::shared_ptr<const SuggestionList> logins = std::make_shared<SuggestionList>();
    std::shared_ptr<const SuggestionList> mails = std::make_shared<SuggestionList>();
    std::shared_ptr<const SuggestionList> genres = std::make_shared<SuggestionList>();
};

SuggestionLists suggestionListsFrom(const QByteArray& defaultsLine, const EntryStore& entries);

// The items of one suggestion combo box: a shared list, and the items the
// combo box inserts later (the values the editor learns). Each item shows its
// decoded text and carries its stored bytes as the user data (Qt::UserRole),
// so that picking an item stores exactly the bytes it came from.
class SuggestionModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SuggestionModel(std::shared_ptr<const SuggestionList> list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;

    // Whether an item holds `bytes`, compared as whole texts ignoring letter
    // case (as cp932::toLower folds it): one lookup, not a pass over the items.
    bool holdsIgnoringCase(const QByteArray& bytes) const;

private:
    QByteArray bytesOf(int row) const;

    std::shared_ptr<const SuggestionList> list_;
    // Every row's bytes once an item was inserted or replaced; until then the
    // rows are the list's values.
    std::optional<QList<QByteArray>> ownRows_;
    // The folded bytes of every own row that holds some, built at the first
    // lookup after a value was replaced.
    mutable std::optional<QSet<QByteArray>> ownFolded_;
    // Decoded texts by row, made when first asked for: most items are never
    // shown.
    mutable QHash<int, QString> texts_;
};

// Puts the items of `list` into `combo` as its whole item list, leaving the
// text in its field as it was.
void setSuggestions(QComboBox& combo, std::shared_ptr<const SuggestionList> list);
