#pragma once

#include "grid_view.h"
#include "store/batch_grid.h"
#include "store/options.h"

#include <QByteArray>
#include <QFont>
#include <QWidget>

#include <array>

class GridLineDelegate;
class QAction;
class QActionGroup;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
struct Windows;

// The batch list: every entry as a row of a grid, edited in bulk and written
// back into the entry store, sorted, sized, printed and saved as CSV.
//
// The main window's build (openBatchList) fills it in two steps around its
// column removal: startBuild() and finishBuild().
//
// Every command of the tool bar and the menus first commits an open cell
// editor, so it acts on what was typed; only cancel (and Esc) drops it.
class TAllEdit : public QWidget {
    Q_OBJECT
public:
    explicit TAllEdit(Windows& windows);
    ~TAllEdit() override;

    BatchGrid& grid() { return grid_; }
    QTableView* XlsStringGrid1() const { return view_; }
    QToolButton* button(int number) const;
    QStatusBar* StatusBar1() const { return statusBar_; }
    QAction* menuItem(const QString& name) const;

    // Build, first part: the grid filled from the store in eight columns, the
    // sort items of the shown fields visible, the Title header written.
    void startBuild(const EntryStore& store, const Options& options);
    // Build, second part (after the hidden fields' columns are gone): tool bar
    // states, edit mode off, field headers, sort directions, widths, status line.
    void finishBuild(const Options& options);

    // The current data row (0 for the first row under the header), -1 for none.
    int currentRow() const;
    void refreshStatus();
    // Marks the grid changed: enables reload, and write-back in the full layout.
    void Enabler();
    // One password from the generator's settings in the Options.
    QByteArray RandOut2() const;

    int defaultColumnWidth() const { return defaultColumnWidth_; }
    int rowHeight() const;
    int gridLineWidth() const;
    QFont gridFont() const { return gridFont_; }
    // The sort-direction state, "0" (next ascending) or "1" per field.
    const QByteArray& sortDirections() const { return sort1_; }

    // Tool bar commands.
    void ToolButton1Click();  // add row
    void ToolButton2Click();  // delete row
    void ToolButton11Click(); // move up
    void ToolButton12Click(); // move down
    void ToolButton9Click();  // edit mode, after the button toggled
    void ToolButton8Click();  // write back
    void ToolButton7Click();  // reload
    void ToolButton3Click();  // cancel
    void ToolButton16Click(); // help
    // Print; `fromMainWindow` when the main window's print command started it.
    void ToolButton4Click(bool fromMainWindow = false);
    void ToolButton18Click(); // CSV save

    // Sorting: field i = 1 (Title) ... 8 (RefDay).
    void ColSort(int field);
    enum class SortMode { Alternate, AscendingOnly, DescendingOnly };
    void setSortMode(SortMode mode);
    SortMode sortMode() const { return sortMode_; }

    // Widths: tight, comfortable (also the build's) and equal.
    void WidthAdjust2Click();
    void WidthAdjust3Click();
    void WidthAdjust4Click();
    void setGridLineWidth(int width);

protected:
private:
    void buildToolBar();
    void buildMenus();
    const Options& options() const;
    void setEditMode(bool on);
    // Every row's height, the header row's included.
    void setRowHeight(int height);
    void selectRow(int row);
    void selectCell(int row, int column);
    // Widest text of each column, header included, in the grid's font.
    QList<int> textWidths() const;
    void applyWidths(int padding);
    // Shows why the grid cannot be written or saved and selects the cell.
    void reportProblem(const BatchGrid::Problem& problem);
    // Writes the checked grid into the store, merged with what the main
    // window changed since the build; hides the window when done.
    // `rowOfTitle`: the grid row of each Title by its folded form.
    void writeBack(const QHash<QByteArray, int>& rowOfTitle);
    void print();

    Windows& windows_;
    BatchGrid grid_;
    GridView* view_ = nullptr;
    GridLineDelegate* delegate_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QFont gridFont_;
    std::array<QToolButton*, 19> buttons_{};
    QActionGroup* sortModes_ = nullptr;
    SortMode sortMode_ = SortMode::Alternate;
    QByteArray sort1_ = "00000000";
    // Which fields have a column, as the last build found them.
    std::array<bool, 8> shownFields_{};
    int defaultColumnWidth_ = 100;
};
