#pragma once

#include "grid_view.h"
#include "store/batch/batch_grid.h"
#include "store/settings/options.h"

#include <QByteArray>
#include <QFont>
#include <QWidget>

#include <array>

class EntryStore;
class GridLineDelegate;
class QAction;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
struct WindowContext;

// The batch list: every entry as a row of a grid, edited in bulk and written
// back into the entry store, sorted, sized, printed and saved as CSV.
//
// Every showing goes through open(), which builds the grid afresh from the
// entries and the Options, so an edit lives only in the grid until it is
// written back.
//
// Every command of the tool bar and the menus first commits an open cell
// editor, so it acts on what was typed; only cancel (and Esc) drops it.
class TAllEdit : public QWidget {
    Q_OBJECT
public:
    using Field = BatchGrid::Field;
    using SortDirection = BatchGrid::SortDirection;
    // How the sort commands choose their direction.
    enum class SortMode { Alternate, AscendingOnly, DescendingOnly };

    explicit TAllEdit(WindowContext& windows);
    ~TAllEdit() override;

    // Builds the grid from the entries and the Options (the shown fields'
    // columns, tool bar, edit mode off, sort directions, widths, status line)
    // and shows the window in the centre of the screen, also when it was
    // already shown. With no entries it only says so.
    void open();
    // The main window's print command: opens the list and prints it; a print
    // declined at the question closes the list again.
    void openAndPrint();

    BatchGrid& grid() { return grid_; }
    QTableView* gridView() const { return view_; }        // objectName XlsStringGrid1
    QStatusBar* statusLine() const { return statusBar_; } // objectName StatusBar1

    // Tool bar buttons; the comment names each one's objectName.
    QToolButton* addRowButton() const { return addRowButton_; }       // ToolButton1
    QToolButton* deleteRowButton() const { return deleteRowButton_; } // ToolButton2
    QToolButton* moveUpButton() const { return moveUpButton_; }       // ToolButton11
    QToolButton* moveDownButton() const { return moveDownButton_; }   // ToolButton12
    QToolButton* editModeButton() const { return editModeButton_; }   // ToolButton9
    QToolButton* widthsButton() const { return widthsButton_; }       // ToolButton6
    QToolButton* gridLinesButton() const { return gridLinesButton_; } // ToolButton5
    QToolButton* sortButton() const { return sortButton_; }           // ToolButton10
    QToolButton* csvSaveButton() const { return csvSaveButton_; }     // ToolButton18
    QToolButton* writeBackButton() const { return writeBackButton_; } // ToolButton8
    QToolButton* reloadButton() const { return reloadButton_; }       // ToolButton7
    QToolButton* cancelButton() const { return cancelButton_; }       // ToolButton3
    QToolButton* printButton() const { return printButton_; }         // ToolButton4
    QToolButton* helpButton() const { return helpButton_; }           // ToolButton16

    // Menu items: sort by a field (objectName Col0 ... Col7 in field order),
    // the sort modes (ptn00 alternate, ptn01 ascending only, ptn02
    // descending only), the width rules (WidthAdjust2 tight, WidthAdjust3
    // comfortable, WidthAdjust4 equal) and the grid-line widths 0 to 5
    // (N01, N11, N21, N31, N41, N61).
    QAction* sortItem(Field field) const { return sortItems_[static_cast<size_t>(field)]; }
    QAction* sortModeItem(SortMode mode) const { return sortModeItems_[static_cast<size_t>(mode)]; }
    QAction* tightWidthsItem() const { return tightWidthsItem_; }
    QAction* comfortableWidthsItem() const { return comfortableWidthsItem_; }
    QAction* equalWidthsItem() const { return equalWidthsItem_; }
    QAction* gridLineItem(int width) const { return gridLineItems_.at(static_cast<size_t>(width)); }

    // The current data row (0 for the first row under the header), -1 for none.
    int currentRow() const;
    int rowHeight() const;
    int gridLineWidth() const;
    QFont gridFont() const { return gridFont_; }
    // The direction the next alternating sort by `field` takes.
    SortDirection nextSortDirection(Field field) const
    {
        return nextSortDirection_[static_cast<size_t>(field)];
    }

    // Tool bar commands.
    void addRow();
    void deleteRow();
    void moveRowUp();
    void moveRowDown();
    // Edit mode on or off as the edit button now stands (after it toggled).
    void editModeToggled();
    void writeBack();
    // Before the program ends: when the shown grid holds edits that were not
    // written back (text typed into an open cell editor included), asks
    // whether to write them back first, to drop them, or to stay. False when
    // the program is to stay: the user said so, or the write-back stopped
    // (a problem in the grid, a conflict question cancelled).
    bool settleBeforeProgramEnds();
    void reload();
    void cancel();
    void showHelp();
    void print();
    void saveCsv();

    // Sorts by `field` in the direction the sort mode and the field's next
    // direction give; nothing for a field without a column.
    void sortByField(Field field);
    void setSortMode(SortMode mode);

    // Widths: tight, comfortable (also the build's) and equal.
    void fitWidthsTight();
    void fitWidthsComfortable();
    void setEqualWidths();
    void setGridLineWidth(int width);

private:
    // Who started a print: declined at the question, a print started by the
    // main window's command closes the list again.
    enum class PrintStart { ListButton, MainWindowCommand };

    void buildToolBar();
    void buildMenus();
    // The grid, the tool bar and the layout made afresh (open() without showing).
    void build(const EntryStore& entries, const Options& options);
    const Options& options() const;
    EntryStore& entries() const;
    // Marks the grid changed: enables reload, and write-back in the full layout.
    void markChanged();
    void refreshStatus();
    // One password from the generator's settings in the Options.
    QByteArray generatedPassword() const;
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
    // Checks the grid and writes it back as mergeIntoStore does; a problem
    // is shown. True when written.
    bool checkAndWriteBack();
    // Writes the checked grid into the store, merged with what the main
    // window changed since the build; hides the window when done and returns
    // true. `rowOfTitle`: the grid row of each Title.
    bool mergeIntoStore(const TitleSet& rowOfTitle);
    void askAndPrint(PrintStart start);
    void printGridNow();

    WindowContext& windows_;
    BatchGrid grid_;
    GridView* view_ = nullptr;
    GridLineDelegate* delegate_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QFont gridFont_;

    QToolButton* addRowButton_ = nullptr;
    QToolButton* deleteRowButton_ = nullptr;
    QToolButton* moveUpButton_ = nullptr;
    QToolButton* moveDownButton_ = nullptr;
    QToolButton* editModeButton_ = nullptr;
    QToolButton* widthsButton_ = nullptr;
    QToolButton* gridLinesButton_ = nullptr;
    QToolButton* sortButton_ = nullptr;
    QToolButton* csvSaveButton_ = nullptr;
    QToolButton* writeBackButton_ = nullptr;
    QToolButton* reloadButton_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QToolButton* printButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;

    std::array<QAction*, BatchGrid::fullColumnCount> sortItems_{};
    std::array<QAction*, 3> sortModeItems_{};
    QAction* tightWidthsItem_ = nullptr;
    QAction* comfortableWidthsItem_ = nullptr;
    QAction* equalWidthsItem_ = nullptr;
    std::array<QAction*, 6> gridLineItems_{};

    SortMode sortMode_ = SortMode::Alternate;
    std::array<SortDirection, BatchGrid::fullColumnCount> nextSortDirection_{};
    // Every column's width while its cells are all empty, and every column's
    // after the equal-widths command.
    int defaultColumnWidth_ = 100;
};
