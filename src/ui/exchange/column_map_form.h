#pragma once

#include "store/exchange_format.h"

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QTableWidget;
struct Windows;

// The mapping step of an import from a file whose header row names no known
// format: for every column of the file the user picks the entry field it
// fills, or none, above the first rows of the file. Made for one file and
// gone when closed. While it is shown the main window is disabled; every way
// out (OK, Cancel, Esc, closing the window) enables it again.
class TColumnMap : public QWidget {
    Q_OBJECT
public:
    using Accepted = std::function<void(const QList<exchange::Column>& columns)>;

    // Rows of the file shown beneath the choices.
    static constexpr int previewRows = 5;

    // `accepted` runs after the window has closed, with the chosen columns.
    TColumnMap(Windows& windows, const exchange::Table& table, Accepted accepted);

    // Disables the main window and shows this window over it.
    void showOverMain();

    // The field chosen for each column of the file.
    QList<exchange::Column> columns() const;

    // OK: checks the choice; when it holds, closes and runs `accepted`.
    void Button1Click();
    // Cancel: closes without importing.
    void Button2Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Windows& windows_;
    Accepted accepted_;
    QTableWidget* grid_ = nullptr;
    QList<QComboBox*> choices_;
};
