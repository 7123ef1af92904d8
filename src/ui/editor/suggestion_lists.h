#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

class EntryStore;
class QComboBox;

// The item lists of the Login, Mail and Genre combo boxes as the editor and
// the defaults window start with them: the default from the defaults line
// (Login,Password,Mail,Genre) first, then the values of the entries in their
// order, each value once however its letters are cased (its first form
// stands), empty values left out. With no entries all three are empty.
struct SuggestionLists {
    QList<QByteArray> logins;
    QList<QByteArray> mails;
    QList<QByteArray> genres;
};

SuggestionLists suggestionListsFrom(const QByteArray& defaultsLine, const EntryStore& entries);

// The items of one suggestion combo box: each shows its decoded text and
// carries its stored bytes as the user data (Qt::UserRole), so that picking
// an item stores exactly the bytes it came from. Filled at once rather than
// row by row; rows the combo box inserts later take both roles.
class SuggestionModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SuggestionModel(const QList<QByteArray>& values, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;

    // Whether the list holds `bytes`, compared as whole texts ignoring letter
    // case (as cp932::toLower folds it): one lookup, not a pass over the list.
    bool holdsIgnoringCase(const QByteArray& bytes) const;

private:
    // Decoded when first asked for: most items are never shown.
    mutable QStringList texts_;
    QList<QByteArray> bytes_;
    // The folded bytes of every item, built at the first lookup (most lists
    // are never asked) and kept up to date as items are added.
    mutable std::optional<QSet<QByteArray>> folded_;
};

// Puts `values` into `combo` as its whole item list, leaving the text in its
// field as it was.
void setSuggestions(QComboBox& combo, const QList<QByteArray>& values);
