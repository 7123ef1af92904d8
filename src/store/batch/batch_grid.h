#pragma once

#include "store/batch/batch_merge.h"
#include "store/entries/entry_store.h"
#include "store/entries/title_set.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QCollator>
#include <QHash>
#include <QMap>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// The batch list's grid: every entry as a row of up to eight text cells, with
// the header texts of its columns. The model's rows are the data rows; the
// header row is the horizontal header. The grid owns its rows: it starts as a
// copy of the entry store, keeps that copy as its snapshot, and changes the
// store only through what writeBackEntries() gives.
//
// A row remembers the snapshot entry it shows and which of its cells the user
// typed into. A cell shows its field trimmed, but writing back keeps the
// field's bytes exactly unless the user typed into the cell.
//
// Cells hold CP932 bytes, shown decoded. A text typed into a cell that CP932
// cannot hold is kept as typed, so the user sees it, until a write-back or a
// CSV save refuses it (firstUnencodable()).
//
// A row nobody typed into holds no cells: it shows the fields of its
// snapshot entry's line, read from the line when asked for. So a large list
// costs a few bytes per row and no allocation per cell. The snapshot is
// shared with the store it was filled from, not copied.
class BatchGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int fullColumnCount = 8;
    using Cells = std::array<QByteArray, fullColumnCount>;
    using CellViews = std::array<QByteArrayView, fullColumnCount>;

    // The fields of an entry in entry-line order, which is also the order of
    // the columns in the full layout.
    enum class Field { Title, Login, Password, Url, Mail, Genre, RegDay, RefDay };
    // Whether each field has a column, by Field; the Title always has one.
    using ShownFields = std::array<bool, fullColumnCount>;
    enum class SortDirection { Ascending, Descending };

    explicit BatchGrid(QObject* parent = nullptr);

    // One column per shown field, in entry order without gaps, and one row
    // per entry in store order, each cell the trimmed field of the entry
    // line; the store's entries become the snapshot. Header texts are emptied.
    void fill(const EntryStore& store, const ShownFields& shown);
    // The entries the grid was filled from, as they were then.
    const std::vector<EntryStore::Item>& snapshot() const { return *snapshot_; }
    // Every field has its column: only then can rows be added or deleted,
    // cells edited and the grid written back.
    bool isFullLayout() const { return columns_ == fullColumnCount; }
    bool isShown(Field field) const { return shown_[static_cast<size_t>(field)]; }
    // The column that shows `field`, -1 when it has none.
    int columnOf(Field field) const;

    QString header(int column) const { return headers_[static_cast<size_t>(column)]; }
    void setHeader(int column, const QString& text);

    // The bytes of a cell (empty for a cell holding unencodable typed text).
    QByteArray cell(int row, int column) const;
    // The bytes of every cell of a row as cell() gives them, by column; the
    // columns beyond the layout are empty. One look at the row for all.
    Cells cells(int row) const;
    // The same as views of the grid's bytes, valid until the row changes or
    // the grid is filled again: for a pass over every row that keeps nothing.
    CellViews cellViews(int row) const { return cellsOf(rows_[static_cast<size_t>(row)]); }
    // The text a cell shows.
    QString cellText(int row, int column) const;

    // A row of its own, not from the snapshot: all its cells count as typed.
    void appendRow(const Cells& cells);
    void removeRowAt(int row);
    void swapRows(int first, int second);

    // Sorts the rows by the text of one column: without regard to letter case
    // by the Japanese collation, an empty text first, equal texts ordered
    // case-sensitively. Descending reverses the whole ascending order.
    void sortByColumn(int column, SortDirection direction);

    // What stops a write-back, the first found. Checked in this order: a text
    // CP932 cannot hold (cell by cell, row by row); a Title that an earlier row
    // already has, ignoring letter case and blanks at the ends; an empty
    // Password cell (one that shows empty but keeps a password of blanks
    // passes); a comma, column by column; a line break, column by column.
    struct Problem {
        enum Kind { None, Unencodable, DuplicateTitle, MissingPassword, Comma, LineBreak };
        Kind kind = None;
        int row = -1;
        int column = -1;
        // The duplicate title, or the character CP932 cannot hold.
        QString text;
    };
    // When nothing stops it and `rowOfTitle` is given, that receives the row of
    // every Title.
    Problem checkWriteBack(TitleSet* rowOfTitle = nullptr) const;
    // The first cell holding text CP932 cannot hold (kind None when there is none).
    Problem firstUnencodable() const;

    // The rows in grid order as entries to write back (full layout only). A
    // row nobody typed into gives its snapshot entry's line unchanged; in
    // another row the cells typed into are trimmed, the others keep their
    // field's bytes, and the eight are joined by commas. The listed title is
    // always the line's Title; the id is the snapshot entry's (0 for a row
    // added in the grid).
    write_back::GridEntries writeBackEntries() const;
    // The rows in the CSV save form, the shown columns only.
    QByteArray csvBytes() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The cells of a row typed into or added in the grid.
    struct OwnCells {
        Cells cells;
        // Typed texts CP932 cannot hold, by column.
        QMap<int, QString> unencodable;
    };
    struct Row {
        // Null while the row shows its snapshot entry's fields.
        std::unique_ptr<OwnCells> own;
        // The snapshot entry this row shows; -1 for a row added in the grid.
        int origin = -1;
        // Bit c: the user typed into column c.
        unsigned typed = 0;
    };
    static constexpr unsigned allTyped = (1u << fullColumnCount) - 1;
    // Notes the row's commas and line breaks in `first` (by comma, CR, LF)
    // where they come before what it holds: by column, then by row.
    void noteCommaOrLineBreak(int row, const CellViews& cells, std::array<Problem, 3>& first) const;
    // Sorts `order` (row numbers) by the column when every cell in it is
    // printable ASCII, without collation keys; false, leaving `order`, otherwise.
    bool sortAsciiColumn(int column, const QCollator& ignoringCase, const QCollator& withCase,
                         std::vector<int>& order) const;
    // What writing back puts into the entry line for a cell (full layout).
    QByteArray storedField(const Row& row, int column) const;
    // A cell's bytes, and every cell's, as views of the row's own cells or of
    // its snapshot line: valid until the row changes or the grid is refilled.
    QByteArrayView cellOf(const Row& row, int column) const;
    CellViews cellsOf(const Row& row) const;
    const QByteArray& lineOf(const Row& row) const;
    // Asks the processor for the snapshot entries and lines of rows further
    // on: once the grid is sorted, they lie scattered in memory.
    void prefetchSnapshotAhead(size_t row) const;

    std::shared_ptr<const std::vector<EntryStore::Item>> snapshot_ =
        std::make_shared<const std::vector<EntryStore::Item>>();
    std::vector<Row> rows_;
    int columns_ = fullColumnCount;
    ShownFields shown_{true, true, true, true, true, true, true, true};
    // The field each column shows.
    std::array<int, fullColumnCount> fieldOfColumn_{0, 1, 2, 3, 4, 5, 6, 7};
    std::array<QString, fullColumnCount> headers_;
};
