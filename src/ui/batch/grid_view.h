#pragma once

#include <QTableView>

// The batch list's table view. Its tool-bar buttons and menus take no focus,
// so a cell editor stays open while they act; each command first has the view
// write the editor's text into its cell and close it.
//
// Japanese is typed as into a spreadsheet: a composition started in a
// selected cell opens the cell's editor with the composition in it (Qt keeps
// the focus on the view until the composition ends, so the input method sees
// one field throughout); a click on another cell or any command commits the
// composition into the cell before the editor closes.
class GridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Commits an open composition, writes the open cell editor's text into its
    // cell and closes the editor; nothing when no editor is open.
    void commitEditor();

    // The cells of `column` take text as typed, never through the input
    // method (-1: none).
    void setDirectInputColumn(int column);
    // The input method is on only while typing edits the current cell (edit
    // mode, a column that takes it): call after the edit triggers change.
    void updateInputMethod();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // Whether typing now edits the current cell through the input method.
    bool typingComposes() const;

    int directInputColumn_ = -1;
};
