#pragma once

#include "store/exchange/exchange_format.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QTableWidget;
struct WindowContext;

// The mapping step of an import from a file whose header row names no known
// format: for every column of the file the user picks the entry field it
// fills, or none, above the first rows of the file, and says whether the
// first row is a header or data (files of some programs have no header row).
// Made for one file and gone when closed. While it is shown the main window
// is disabled; every way out (OK, Cancel, Esc, closing the window) enables it
// again.
class TColumnMap : public QWidget {
    Q_OBJECT
public:
    using Accepted =
        std::function<void(const QList<exchange::Column>& columns, exchange::FirstRow firstRow)>;

    // Rows of the file shown beneath the choices.
    static constexpr int previewRows = 5;

    // `accepted` runs after the window has closed, with the chosen columns.
    TColumnMap(WindowContext& windows, const exchange::Table& table, Accepted accepted);

    // Disables the main window and shows this window over it.
    void showOverMain();

    // The field chosen for each column of the file.
    QList<exchange::Column> columns() const;
    exchange::FirstRow firstRow() const;

    // OK ("Button1"): checks the choice; when it holds (a choice without a
    // password column asked about), closes and runs `accepted`.
    void importWithChoice();
    // Cancel ("Button2"): closes without importing.
    void cancelImport();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Column names and the preview rows as the first row is taken.
    void showRows();

    WindowContext& windows_;
    Accepted accepted_;
    exchange::Encoding encoding_;
    QStringList header_;
    // The first record, then the rows below it that the preview may show.
    std::vector<rfc4180::Record> records_;
    QTableWidget* grid_ = nullptr;
    QCheckBox* firstRowIsData_ = nullptr;
    QList<QComboBox*> choices_;
};
