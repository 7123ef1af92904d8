#pragma once

#include <QWidget>

class HealthModel;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
struct WindowContext;

// The password health report: every entry whose password is weak, reused or
// old, or whose age cannot be told, in a sortable table. It shows titles and
// reasons, never a password. A double click or Enter on a row asks for that
// entry to be shown (entryChosen); the main window does the showing.
//
// The report is made when the window opens or on "再診断"; a change of the
// entries meanwhile is noted in the summary, and the rows keep naming their
// entries by id.
class THealthReport : public QWidget {
    Q_OBJECT
public:
    THealthReport(WindowContext& windows, QWidget* parent);

    // Makes the report anew from the entries, today's date and the options.
    void refresh();

    QTableView* table() const { return table_; }
    // The rows as made (unsorted).
    HealthModel* model() const { return model_; }
    QLabel* summary() const { return summary_; }

    // The help topic of this window.
    static constexpr int helpTopic = 40;

Q_SIGNALS:
    // The user chose the row of the entry with `id`.
    void entryChosen(quint64 id);

private:
    void chooseRow(const QModelIndex& index);
    void showSummary();

    WindowContext& windows_;
    HealthModel* model_;
    QSortFilterProxyModel* sorted_;
    QTableView* table_; // object name "HealthTable"
    QLabel* summary_;   // object name "HealthSummary"
    int entryCount_ = 0;
    // The entries changed since the report was made.
    bool stale_ = false;
};
