#pragma once

#include "store/entries/entry_store.h"
#include "store/security/password_health.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// The rows of the password health report as a table: one row per listed
// entry with its title, reasons, strength, reuse group and last change. It
// keeps the title and the figures of the report, never a password.
//
// Each cell has a sort key under sortRole, so a sort proxy orders dates as
// dates and reuse groups by number, with the unreused after every group.
class HealthModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        TitleColumn,
        ReasonColumn,
        StrengthColumn,
        ReuseColumn,
        DateColumn,
        columnCount_
    };
    static constexpr int sortRole = Qt::UserRole;
    // The entry's id (quint64) in every column.
    static constexpr int entryIdRole = Qt::UserRole + 1;

    explicit HealthModel(QObject* parent = nullptr);

    // Takes the rows of `report`, made from `entries`.
    void setReport(const HealthReport& report, const std::vector<EntryStore::Item>& entries);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The words of the reasons, joined by "・" ("弱い・使い回し", say).
    static QString reasonText(HealthReasons reasons);

private:
    struct Row {
        HealthRow figures;
        QString title;
    };
    std::vector<Row> rows_;
};
