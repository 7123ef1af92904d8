/*
 * Shows a shared snapshot of entry lines as an editable table, reading each cell from its entry
 * line on demand until the row is edited. From then on the row holds its own CP932 cell bytes and
 * a bitmask of typed columns. fill() sets the column layout and one row per snapshot entry. The
 * edit, add, remove, swap and sort calls change only rows_, never the snapshot. checkWriteBack()
 * checks every row in one pass, and writeBackEntries() turns the rows into items with their
 * snapshot origins for the merge. The views that cellOf() and cellsOf() return point into snapshot
 * lines or own cells, so they last only until that row changes.
 */
#include "store/batch/batch_grid.h"

#include "store/entries/entry.h"
#include "store/entries/prefetch.h"
#include "store/exchange/csv.h"
#include "store/text/ascii_collation.h"
#include "store/text/cp932.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>
#include <numeric>

BatchGrid::BatchGrid(QObject* parent) : QAbstractTableModel(parent) {}

namespace {

// Turns each of the eight views into owned bytes; slots past the layout hold default views and
// become empty arrays.
BatchGrid::Cells copiesOf(const BatchGrid::CellViews& views)
{
    BatchGrid::Cells cells;
    for (size_t column = 0; column < cells.size(); ++column)
        cells[column] = views[column].toByteArray();
    return cells;
}

} // namespace

void BatchGrid::fill(const EntryStore& store, const ShownFields& shown)
{
    beginResetModel();
    shown_ = shown;
    // Column 0 is therefore always the Title, which checkWriteBack() reads as cells[0].
    shown_[static_cast<size_t>(Field::Title)] = true;
    columns_ = 0;
    // Packs the shown fields into consecutive columns: with Title, Password and Url shown, columns
    // 0, 1 and 2 show fields 0, 2 and 3. Slots past columns_ keep stale values and are never read.
    for (int field = 0; field < fullColumnCount; ++field) {
        if (shown_[static_cast<size_t>(field)])
            fieldOfColumn_[static_cast<size_t>(columns_++)] = field;
    }
    headers_ = {};
    rows_.clear();
    // Every row starts with no own cells, no typed bits and origin equal to its snapshot index.
    snapshot_ = store.sharedItems();
    rows_.resize(snapshot_->size());
    for (size_t index = 0; index < rows_.size(); ++index)
        rows_[index].origin = static_cast<int>(index);
    endResetModel();
}

// Works in two stages. At row+16 it fetches the Item, which holds the line's QByteArray. At row+8
// it fetches the line's bytes, reading the Item fetched eight rows earlier. Rows with own cells
// are skipped: an added row has origin -1 and no snapshot entry.
void BatchGrid::prefetchSnapshotAhead(size_t row) const
{
    // The entry two steps ahead, then its line once the entry is there.
    constexpr size_t ahead = 8;
    if (row + 2 * ahead < rows_.size() && !rows_[row + 2 * ahead].own)
        prefetch(&(*snapshot_)[size_t(rows_[row + 2 * ahead].origin)]);
    if (row + ahead < rows_.size() && !rows_[row + ahead].own)
        prefetch(lineOf(rows_[row + ahead]).constData());
}

const QByteArray& BatchGrid::lineOf(const Row& row) const
{
    // Precondition: origin >= 0, so the row has a snapshot entry.
    return (*snapshot_)[static_cast<size_t>(row.origin)].line;
}

QByteArrayView BatchGrid::cellOf(const Row& row, int column) const
{
    // Own cells win for every column, typed or not, because setData() copies all shown cells at
    // the first edit.
    if (row.own)
        return row.own->cells[static_cast<size_t>(column)];
    const auto field = static_cast<size_t>(fieldOfColumn_[static_cast<size_t>(column)]);
    // Parses the whole line on each call; cellsOf() parses it once for all columns.
    return cp932::trimmedView(entryLineFields(lineOf(row))[field]);
}

BatchGrid::CellViews BatchGrid::cellsOf(const Row& row) const
{
    CellViews cells;
    if (row.own) {
        std::copy(row.own->cells.cbegin(), row.own->cells.cend(), cells.begin());
        return cells;
    }
    const EntryLineFields fields = entryLineFields(lineOf(row));
    for (int column = 0; column < columns_; ++column) {
        const auto field = static_cast<size_t>(fieldOfColumn_[static_cast<size_t>(column)]);
        cells[static_cast<size_t>(column)] = cp932::trimmedView(fields[field]);
    }
    return cells;
}

// Counts the shown fields before `field`: with Login hidden, Password's column is 1.
int BatchGrid::columnOf(Field field) const
{
    const auto end = shown_.begin() + static_cast<int>(field);
    return isShown(field) ? static_cast<int>(std::count(shown_.begin(), end, true)) : -1;
}

void BatchGrid::setHeader(int column, const QString& text)
{
    headers_[static_cast<size_t>(column)] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QByteArray BatchGrid::cell(int row, int column) const
{
    return cellOf(rows_[static_cast<size_t>(row)], column).toByteArray();
}

BatchGrid::Cells BatchGrid::cells(int row) const
{
    return copiesOf(cellsOf(rows_[static_cast<size_t>(row)]));
}

QString BatchGrid::cellText(int row, int column) const
{
    const Row& r = rows_[static_cast<size_t>(row)];
    // Unencodable typed text wins over the cell's bytes, which setData() left empty.
    if (r.own && !r.own->unencodable.isEmpty()) {
        const auto typed = r.own->unencodable.constFind(column);
        if (typed != r.own->unencodable.cend())
            return typed.value();
    }
    return cp932::decode(cellOf(r, column));
}

void BatchGrid::appendRow(const Cells& cells)
{
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // An added row has origin -1 and every typed bit set, so writing back builds its line wholly
    // from its cells.
    rows_.push_back({std::make_unique<OwnCells>(OwnCells{cells, {}}), -1, allTyped});
    endInsertRows();
}

void BatchGrid::removeRowAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void BatchGrid::swapRows(int first, int second)
{
    // The rows' own cells move with them. The change signal covers every row between the two,
    // across all columns.
    std::swap(rows_[static_cast<size_t>(first)], rows_[static_cast<size_t>(second)]);
    Q_EMIT dataChanged(index(std::min(first, second), 0),
                       index(std::max(first, second), columns_ - 1));
}

void BatchGrid::sortByColumn(int column, SortDirection direction)
{
    // Keeps both collators so the ASCII path and the full path order rows the same way:
    // case-folded first, case-sensitive on ties.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QCollator ignoringCase(japanese);
    ignoringCase.setCaseSensitivity(Qt::CaseInsensitive);
    QCollator withCase(japanese);
    withCase.setCaseSensitivity(Qt::CaseSensitive);

    std::vector<int> order(rows_.size());
    // `order` holds row numbers from before the sort; reversing it for Descending also reverses
    // the order of ties.
    std::iota(order.begin(), order.end(), 0);
    if (!sortAsciiColumn(column, ignoringCase, withCase, order)) {
        // The folded key is made once per row, so most comparisons are a plain
        // byte compare; texts equal but for case, which are rare, are compared
        // case-sensitively from their texts.
        struct Key {
            QString text;
            QCollatorSortKey folded;
        };
        std::vector<Key> keys;
        keys.reserve(rows_.size());
        for (int row = 0; row < rowCount(); ++row) {
            QString text = cellText(row, column);
            QCollatorSortKey folded = ignoringCase.sortKey(text);
            keys.push_back({std::move(text), std::move(folded)});
        }
        std::stable_sort(order.begin(), order.end(), [&keys, &withCase](int a, int b) {
            const Key& left = keys[static_cast<size_t>(a)];
            const Key& right = keys[static_cast<size_t>(b)];
            // An empty text comes first whatever the collation says.
            if (left.text.isEmpty() != right.text.isEmpty())
                return left.text.isEmpty();
            if (const int folded = left.folded.compare(right.folded); folded != 0)
                return folded < 0;
            return withCase.compare(left.text, right.text) < 0;
        });
    }
    if (direction == SortDirection::Descending)
        std::reverse(order.begin(), order.end());

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(rows_.size());
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (size_t position = 0; position < order.size(); ++position) {
        // Example: order {2,0,1} puts old row 2 at 0, so newRowOf[2]=0, newRowOf[0]=1 and
        // newRowOf[1]=2.
        newRowOf[static_cast<size_t>(order[position])] = static_cast<int>(position);
        sorted.push_back(std::move(rows_[static_cast<size_t>(order[position])]));
    }
    rows_ = std::move(sorted);
    // Persistent indexes must be moved between layoutAboutToBeChanged and layoutChanged, or
    // selections and open editors would point at the wrong rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool BatchGrid::sortAsciiColumn(int column, const QCollator& ignoringCase,
                                const QCollator& withCase, std::vector<int>& order) const
{
    // Gives up at the first cell that has no ASCII key or holds unencodable typed text. `order` is
    // then untouched, so the caller falls back to collator keys.
    const AsciiCollation ascii(ignoringCase);
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (const Row& row : rows_) {
        if (row.own && row.own->unencodable.contains(column))
            return false;
        std::optional<std::string> key = ascii.key(cellOf(row, column));
        if (!key)
            return false;
        keys.push_back(std::move(*key));
    }
    // An empty key is an empty text, which comes first anyway.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string& left = keys[static_cast<size_t>(a)];
        const std::string& right = keys[static_cast<size_t>(b)];
        if (const int folded = left.compare(right); folded != 0)
            return folded < 0;
        // `a` and `b` are row numbers from before the sort, which rows_ still holds here because
        // rows move only after sorting.
        return withCase.compare(cellText(a, column), cellText(b, column)) < 0;
    });
    return true;
}

// Rows without own cells cannot hold typed text and are skipped. QMap's first entry is the lowest
// column, so this reports the leftmost such cell of the first such row.
BatchGrid::Problem BatchGrid::firstUnencodable() const
{
    for (int row = 0; row < rowCount(); ++row) {
        const std::unique_ptr<OwnCells>& own = rows_[static_cast<size_t>(row)].own;
        if (!own)
            continue;
        const auto& typed = own->unencodable;
        if (!typed.isEmpty()) {
            const auto first = typed.cbegin();
            return {Problem::Unencodable, row, first.key(), cp932::firstUnencodable(first.value())};
        }
    }
    return {};
}

namespace {

// Whether a cell's bytes hold `byte` as a character of their own; a line
// break at either end is trimmed away when the cell is written back.
bool holdsForWriteBack(QByteArrayView bytes, char byte)
{
    // The cheap search of the raw bytes comes first; the trimmed bytes are searched only when a CR
    // or LF is present somewhere.
    return cp932::indexOfByte(bytes, byte) >= 0 &&
           (byte == ',' || cp932::indexOfByte(cp932::trimmedView(bytes), byte) >= 0);
}

} // namespace

void BatchGrid::noteCommaOrLineBreak(int row, const CellViews& cells,
                                     std::array<Problem, 3>& first) const
{
    // One look at each cell finds the few that hold any of the three bytes;
    // only those are searched character by character. For each byte the
    // first column holding it wins, and in that column the first row.
    constexpr std::array<char, 3> searched = {',', '\r', '\n'};
    for (int column = 0; column < columns_; ++column) {
        const QByteArrayView bytes = cells[static_cast<size_t>(column)];
        // Skips most cells with a single scan before the per-byte searches.
        if (!cp932::hasCommaOrLineBreakByte(bytes))
            continue;
        for (size_t which = 0; which < searched.size(); ++which) {
            Problem& found = first[which];
            // A hit replaces a stored one only when its column lies further left. Rows arrive in
            // order, so within the same column the earlier row keeps its place.
            if ((found.kind == Problem::None || column < found.column) &&
                holdsForWriteBack(bytes, searched[which]))
                found = {which == 0 ? Problem::Comma : Problem::LineBreak, row, column, {}};
        }
    }
}

BatchGrid::Problem BatchGrid::checkWriteBack(TitleSet* rowOfTitle) const
{
    // Typed unencodable text is reported before any line is parsed.
    if (Problem unencodable = firstUnencodable(); unencodable.kind != Problem::None)
        return unencodable;

    // One pass over the rows reads each row's cells once for every check.
    // Once the grid is sorted, the rows' snapshot entries and lines lie
    // scattered in memory: each is fetched a few rows ahead of its use.
    const int password = isFullLayout() ? columnOf(Field::Password) : -1;
    Problem missingPassword;
    // The first comma, CR and LF as noteCommaOrLineBreak finds them.
    std::array<Problem, 3> commaOrLineBreak;
    // Views of the snapshot lines or of the rows' own cells, which outlive them.
    std::vector<QByteArrayView> titles;
    titles.reserve(rows_.size());
    for (size_t row = 0; row < rows_.size(); ++row) {
        prefetchSnapshotAhead(row);
        const Row& r = rows_[row];
        const CellViews cells = cellsOf(r);
        titles.push_back(cells[0]);
        // An untouched cell shows its field trimmed: a password of blanks
        // shows empty, yet is kept.
        if (password >= 0 && missingPassword.kind == Problem::None &&
            cells[size_t(password)].isEmpty() && storedField(r, password).isEmpty())
            missingPassword = {Problem::MissingPassword, int(row), password, {}};
        // A cell holding a line break inside would split its entry line in two.
        noteCommaOrLineBreak(int(row), cells, commaOrLineBreak);
    }
    // Titles are inserted only after the loop. A non-negative result is the row of a title already
    // seen. The returns below set the precedence: duplicate, then missing password, then comma, CR
    // and LF.
    TitleSet seen(TitleSet::Rule::TrimmedCaseFolded, rowCount());
    if (const qsizetype row = seen.insertAll(titles); row >= 0)
        return {Problem::DuplicateTitle, int(row), 0, cp932::decode(titles[size_t(row)])};
    if (missingPassword.kind != Problem::None)
        return missingPassword;
    for (Problem& problem : commaOrLineBreak) {
        if (problem.kind != Problem::None)
            return std::move(problem);
    }
    // The title set is handed over only when nothing stopped the write-back.
    if (rowOfTitle)
        *rowOfTitle = std::move(seen);
    return {};
}

QByteArray BatchGrid::storedField(const Row& row, int column) const
{
    // A typed bit implies own cells: setData() and appendRow() create them before setting any bit.
    if (row.typed & (1u << column))
        return cp932::trimmed(row.own->cells[static_cast<size_t>(column)]);
    // An untyped field keeps its raw bytes: a password of two blanks stays two blanks, though the
    // cell shows it empty.
    return entryLineFields(lineOf(row))[static_cast<size_t>(column)].toByteArray();
}

write_back::GridEntries BatchGrid::writeBackEntries() const
{
    write_back::GridEntries entries;
    entries.origins.reserve(rows_.size());
    entries.items.reserve(rows_.size());
    for (size_t index = 0; index < rows_.size(); ++index) {
        prefetchSnapshotAhead(index);
        const Row& row = rows_[index];
        // A row only moved or sorted, but never typed into, takes this path and reuses its line
        // and id as they are.
        if (row.typed == 0) {
            const EntryStore::Item& original = (*snapshot_)[static_cast<size_t>(row.origin)];
            entries.origins.push_back(row.origin);
            entries.items.push_back(EntryStore::Item::ofLine(original.line, original.id));
            continue;
        }
        // Added rows have every bit typed, so the default Entry is never read for them.
        const Entry original = row.origin >= 0 ? parseEntryLine(lineOf(row)) : Entry();
        Entry entry;
        for (int column = 0; column < fullColumnCount; ++column) {
            entry.field(column) = row.typed & (1u << column)
                                      ? cp932::trimmed(row.own->cells[static_cast<size_t>(column)])
                                      : original.field(column);
        }
        const quint64 id =
            row.origin >= 0 ? (*snapshot_)[static_cast<size_t>(row.origin)].id : quint64(0);
        entries.origins.push_back(row.origin);
        entries.items.push_back(EntryStore::Item::ofLine(formatEntryLine(entry), id));
    }
    return entries;
}

QByteArray BatchGrid::csvBytes() const
{
    // Room for every snapshot line and its line end up front: quoting or
    // typed cells may still grow it, but a large grid is not copied as it grows.
    qsizetype room = 0;
    // Two bytes per line for the line end, then a sixteenth more. Example: 1000 lines of 62 bytes
    // give room 64000 and a reservation of 68000.
    for (const EntryStore::Item& item : *snapshot_)
        room += item.line.size() + 2;
    QByteArray out;
    out.reserve(room + room / 16);
    for (const Row& row : rows_) {
        const CellViews cells = cellsOf(row);
        // Only the first columns_ views are written, so hidden fields never reach the CSV.
        csv::appendLine(out, std::span(cells.data(), static_cast<size_t>(columns_)));
    }
    return out;
}

int BatchGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BatchGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant BatchGrid::data(const QModelIndex& index, int role) const
{
    // The display and edit roles give the same decoded text, so an editor opens with what the cell
    // shows.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cellText(index.row(), index.column());
}

bool BatchGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // An edit that leaves the text as it was sets no typed bit and creates no own cells, so the
    // row keeps writing back its line unchanged.
    if (text == cellText(index.row(), index.column()))
        return false;
    Row& row = rows_[static_cast<size_t>(index.row())];
    if (!row.own)
        row.own = std::make_unique<OwnCells>(OwnCells{copiesOf(cellsOf(row)), {}});
    row.typed |= 1u << index.column();
    QByteArray& cell = row.own->cells[static_cast<size_t>(index.column())];
    // When encoding fails, the bytes are cleared and the text is kept for cellText() and
    // firstUnencodable(). Success drops any earlier unencodable text for this column.
    if (const auto bytes = cp932::encode(text)) {
        cell = *bytes;
        row.own->unencodable.remove(index.column());
    } else {
        cell.clear();
        row.own->unencodable.insert(index.column(), text);
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags BatchGrid::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant BatchGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headers_[static_cast<size_t>(section)];
    return {};
}
