#include "batch_grid.h"

#include "ascii_collation.h"
#include "cp932.h"
#include "csv.h"
#include "entry.h"
#include "prefetch.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>
#include <numeric>

BatchGrid::BatchGrid(QObject* parent) : QAbstractTableModel(parent) {}

namespace {

// The bytes of `line` from `begin` to `end` without the blanks at either end,
// as a view of the line's own bytes: no copy.
QByteArray trimmedView(const QByteArray& line, qsizetype begin, qsizetype end)
{
    const char* const bytes = line.constData();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
        --end;
    return begin == end ? QByteArray() : QByteArray::fromRawData(bytes + begin, end - begin);
}

} // namespace

void BatchGrid::fill(const EntryStore& store, const ShownFields& shown)
{
    beginResetModel();
    shown_ = shown;
    shown_[static_cast<size_t>(Field::Title)] = true;
    columns_ = static_cast<int>(std::count(shown_.begin(), shown_.end(), true));
    headers_ = {};
    rows_.clear();
    snapshot_ = store.items();
    rows_.resize(snapshot_.size());
    for (size_t index = 0; index < snapshot_.size(); ++index) {
        // The fields as parseEntryLine splits them: a line short of commas
        // leaves the fields after the last comma empty and gives its rest to
        // the last field.
        const QByteArray& line = snapshot_[index].line;
        std::array<qsizetype, Entry::fieldCount> starts{};
        std::array<qsizetype, Entry::fieldCount> ends{};
        qsizetype pos = 0;
        for (size_t field = 0; field + 1 < starts.size(); ++field) {
            const qsizetype comma = cp932::indexOfByte(line, ',', pos);
            if (comma < 0)
                break;
            starts[field] = pos;
            ends[field] = comma;
            pos = comma + 1;
        }
        starts.back() = pos;
        ends.back() = line.size();
        Row& row = rows_[index];
        row.origin = static_cast<int>(index);
        size_t column = 0;
        for (size_t field = 0; field < shown_.size(); ++field) {
            if (shown_[field])
                row.cells[column++] = trimmedView(line, starts[field], ends[field]);
        }
    }
    endResetModel();
}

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

const QByteArray& BatchGrid::cell(int row, int column) const
{
    return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

QString BatchGrid::cellText(int row, int column) const
{
    const Row& r = rows_[static_cast<size_t>(row)];
    if (!r.unencodable.isEmpty()) {
        const auto typed = r.unencodable.constFind(column);
        if (typed != r.unencodable.cend())
            return typed.value();
    }
    return cp932::decode(r.cells[static_cast<size_t>(column)]);
}

void BatchGrid::appendRow(const Cells& cells)
{
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    rows_.push_back({cells, {}, -1, allTyped});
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
    std::swap(rows_[static_cast<size_t>(first)], rows_[static_cast<size_t>(second)]);
    Q_EMIT dataChanged(index(std::min(first, second), 0),
                       index(std::max(first, second), columns_ - 1));
}

void BatchGrid::sortByColumn(int column, SortDirection direction)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QCollator ignoringCase(japanese);
    ignoringCase.setCaseSensitivity(Qt::CaseInsensitive);
    QCollator withCase(japanese);
    withCase.setCaseSensitivity(Qt::CaseSensitive);

    std::vector<int> order(rows_.size());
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
    for (size_t position = 0; position < order.size(); ++position)
        newRowOf[static_cast<size_t>(order[position])] = static_cast<int>(position);
    // The rows move into their places in place, cycle by cycle: a sorted
    // copy of a large grid would cost as much fresh memory again.
    std::vector<bool> placed(rows_.size(), false);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        Row first = std::move(rows_[start]);
        size_t position = start;
        for (auto from = static_cast<size_t>(order[position]); from != start;
             from = static_cast<size_t>(order[position])) {
            rows_[position] = std::move(rows_[from]);
            placed[position] = true;
            position = from;
        }
        rows_[position] = std::move(first);
        placed[position] = true;
    }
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
    const AsciiCollation ascii(ignoringCase);
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (const Row& row : rows_) {
        if (!row.unencodable.isEmpty() && row.unencodable.contains(column))
            return false;
        std::optional<std::string> key = ascii.key(row.cells[static_cast<size_t>(column)]);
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
        return withCase.compare(cellText(a, column), cellText(b, column)) < 0;
    });
    return true;
}

BatchGrid::Problem BatchGrid::firstUnencodable() const
{
    for (int row = 0; row < rowCount(); ++row) {
        const auto& typed = rows_[static_cast<size_t>(row)].unencodable;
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
bool holdsForWriteBack(const QByteArray& bytes, char byte)
{
    return cp932::indexOfByte(bytes, byte) >= 0 &&
           (byte == ',' || cp932::indexOfByte(cp932::trimmed(bytes), byte) >= 0);
}

} // namespace

void BatchGrid::noteCommaOrLineBreak(int row, std::array<Problem, 3>& first) const
{
    // One look at each cell finds the few that hold any of the three bytes;
    // only those are searched character by character. For each byte the
    // first column holding it wins, and in that column the first row.
    constexpr std::array<char, 3> searched = {',', '\r', '\n'};
    const Row& r = rows_[static_cast<size_t>(row)];
    for (int column = 0; column < columns_; ++column) {
        const QByteArray& bytes = r.cells[static_cast<size_t>(column)];
        if (!cp932::hasCommaOrLineBreakByte(bytes))
            continue;
        for (size_t which = 0; which < searched.size(); ++which) {
            Problem& found = first[which];
            if ((found.kind == Problem::None || column < found.column) &&
                holdsForWriteBack(bytes, searched[which]))
                found = {which == 0 ? Problem::Comma : Problem::LineBreak, row, column, {}};
        }
    }
}

BatchGrid::Problem BatchGrid::checkWriteBack(TitleIndex* rowOfTitle) const
{
    if (Problem unencodable = firstUnencodable(); unencodable.kind != Problem::None)
        return unencodable;

    // Once the grid is sorted, the rows' bytes lie scattered in memory: the
    // title index fetches the titles ahead, and one pass over the rows makes
    // the other checks, fetching each row's cells a few rows ahead.
    TitleIndex seen(rowCount());
    std::vector<QByteArrayView> titles;
    titles.reserve(rows_.size());
    for (const Row& row : rows_)
        titles.push_back(row.cells[0]);
    if (const qsizetype row = seen.insertAll(titles); row >= 0)
        return {Problem::DuplicateTitle, int(row), 0, cp932::decode(cell(int(row), 0))};

    const int password = isFullLayout() ? columnOf(Field::Password) : -1;
    Problem missingPassword;
    // The first comma, CR and LF as noteCommaOrLineBreak finds them.
    std::array<Problem, 3> commaOrLineBreak;
    constexpr size_t ahead = 8;
    for (int row = 0; row < rowCount(); ++row) {
        if (size_t(row) + ahead < rows_.size()) {
            const Row& later = rows_[size_t(row) + ahead];
            prefetch(later.cells[0].constData());
            prefetch(later.cells[size_t(columns_) - 1].constData());
        }
        const Row& r = rows_[static_cast<size_t>(row)];
        // An untouched cell shows its field trimmed: a password of blanks
        // shows empty, yet is kept.
        if (password >= 0 && missingPassword.kind == Problem::None &&
            r.cells[static_cast<size_t>(password)].isEmpty() && storedField(r, password).isEmpty())
            missingPassword = {Problem::MissingPassword, row, password, {}};
        // A cell holding a line break inside would split its entry line in two.
        noteCommaOrLineBreak(row, commaOrLineBreak);
    }
    if (missingPassword.kind != Problem::None)
        return missingPassword;
    for (Problem& problem : commaOrLineBreak) {
        if (problem.kind != Problem::None)
            return std::move(problem);
    }
    if (rowOfTitle)
        *rowOfTitle = std::move(seen);
    return {};
}

QByteArray BatchGrid::storedField(const Row& row, int column) const
{
    if (row.typed & (1u << column))
        return cp932::trimmed(row.cells[static_cast<size_t>(column)]);
    return parseEntryLine(snapshot_[static_cast<size_t>(row.origin)].line).field(column);
}

write_back::GridEntries BatchGrid::writeBackEntries() const
{
    write_back::GridEntries entries;
    entries.origins.reserve(rows_.size());
    entries.items.reserve(rows_.size());
    // The snapshot entries of a sorted grid lie scattered: each row fetches
    // the entry of a row further on, and the bytes of one half as far on.
    constexpr size_t ahead = 8;
    const auto snapshotEntryAt = [this](size_t row) -> const EntryStore::Item* {
        const int origin = row < rows_.size() ? rows_[row].origin : -1;
        return origin >= 0 ? &snapshot_[static_cast<size_t>(origin)] : nullptr;
    };
    for (size_t index = 0; index < rows_.size(); ++index) {
        if (const EntryStore::Item* later = snapshotEntryAt(index + ahead))
            prefetch(later);
        if (const EntryStore::Item* soon = snapshotEntryAt(index + ahead / 2)) {
            prefetch(soon->line.constData());
            prefetch(soon->title.constData());
        }
        const Row& row = rows_[index];
        if (row.typed == 0) {
            const EntryStore::Item& original = snapshot_[static_cast<size_t>(row.origin)];
            // The line's Title, without a copy when the listed title is the same.
            const qsizetype comma = cp932::indexOfByte(original.line, ',');
            const QByteArrayView title =
                QByteArrayView(original.line).first(std::max<qsizetype>(0, comma));
            entries.origins.push_back(row.origin);
            entries.items.push_back({title == original.title ? original.title : title.toByteArray(),
                                     original.line, original.id});
            continue;
        }
        const Entry original = row.origin >= 0
                                   ? parseEntryLine(snapshot_[static_cast<size_t>(row.origin)].line)
                                   : Entry();
        Entry entry;
        for (int column = 0; column < fullColumnCount; ++column) {
            entry.field(column) = row.typed & (1u << column)
                                      ? cp932::trimmed(row.cells[static_cast<size_t>(column)])
                                      : original.field(column);
        }
        const quint64 id =
            row.origin >= 0 ? snapshot_[static_cast<size_t>(row.origin)].id : quint64(0);
        entries.origins.push_back(row.origin);
        entries.items.push_back({entry.title, formatEntryLine(entry), id});
    }
    return entries;
}

QByteArray BatchGrid::csvBytes() const
{
    QByteArray out;
    for (const Row& row : rows_)
        csv::appendLine(out, std::span(row.cells.data(), static_cast<size_t>(columns_)));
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
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cellText(index.row(), index.column());
}

bool BatchGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    if (text == cellText(index.row(), index.column()))
        return false;
    Row& row = rows_[static_cast<size_t>(index.row())];
    row.typed |= 1u << index.column();
    if (const auto bytes = cp932::encode(text)) {
        row.cells[static_cast<size_t>(index.column())] = *bytes;
        row.unencodable.remove(index.column());
    } else {
        row.cells[static_cast<size_t>(index.column())].clear();
        row.unencodable.insert(index.column(), text);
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
