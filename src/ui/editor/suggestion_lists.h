#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <memory>
#include <optional>

class EntryStore;
class QComboBox;

// One suggestion list: distinct values, each once however its letters are
// cased (its first form stands). Immutable once built; the editor and the
// defaults window share it.
class SuggestionList {
public:
    // An empty list with room for `capacity` values.
    explicit SuggestionList(qsizetype capacity = 0);

    qsizetype size() const { return values_.size(); }
    const QList<QByteArray>& values() const { return values_; }

    // Appends `value` unless it is empty or the list holds it ignoring case.
    void add(QByteArrayView value);
    // Gives back the room kept for values that did not come.
    void squeeze();

    // Whether the list holds `bytes`, compared as whole texts ignoring letter
    // case (as cp932::toLower folds it): one lookup, not a pass over the list.
    bool holdsIgnoringCase(const QByteArray& bytes) const;

private:
    QList<QByteArray> values_;
    // The values' folded forms.
    QSet<QByteArray> folded_;
};

// The item lists of the Login, Mail and Genre combo boxes as the editor and
// the defaults window start with them: the default from the defaults line
// (Login,Password,Mail,Genre) first, then the values of the entries in their
// order. With no entries all three are empty.
struct SuggestionLists {
    std::shared_ptr<const SuggestionList> logins = std::make_shared<const SuggestionList>();
    std::shared_ptr<const SuggestionList> mails = std::make_shared<const SuggestionList>();
    std::shared_ptr<const SuggestionList> genres = std::make_shared<const SuggestionList>();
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
