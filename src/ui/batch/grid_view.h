#pragma once

#include <QTableView>

// The batch list's table view. Its tool-bar buttons and menus take no focus,
// so a cell editor stays open while they act; each command first has the view
// write the editor's text into its cell and close it.
class GridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Writes the open cell editor's text into its cell and closes the editor;
    // nothing when no editor is open.
    void commitEditor();
};
