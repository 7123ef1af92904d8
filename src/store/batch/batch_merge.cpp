/*
 * Merges the entries written back from the grid with the main window's current entries, using the
 * snapshot the grid was filled from as their common base. The constructor places each snapshot
 * entry in the grid (through origins) and in the current list (by id, or by matchCurrentEntries()
 * when the ids differ). It then marks each side as Kept, Changed or Deleted and records the
 * conflicts. take() picks the version that survives for one snapshot entry, given the preferred
 * side. assemble() builds the list in the grid's order or the main window's. result(),
 * takeResult(), mainWindowChanges() and firstDuplicate() only read the state the constructor set.
 * After takeResult(), the grid's items have been moved from.
 */
#include "store/batch/batch_merge.h"

#include "store/exchange/csv.h"

#include <QHash>

namespace write_back {

namespace {

// Entries copied from one another share their bytes, so most comparisons end
// at the pointers.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Equal pointers and sizes end the test early; otherwise the bytes are compared.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameEntry(const EntryStore::Item& a, const EntryStore::Item& b)
{
    // The lines must match, and either both items report listsTheLinesTitle() or their title()
    // views are equal.
    return sameBytes(a.line, b.line) &&
           ((a.listsTheLinesTitle() && b.listsTheLinesTitle()) || a.title() == b.title());
}

} // namespace

Merge::Merge(const std::vector<EntryStore::Item>& snapshot, GridEntries grid,
             const std::vector<EntryStore::Item>& current)
    : snapshot_(snapshot), grid_(std::move(grid)), current_(current)
{
    const size_t count = snapshot_.size();
    // -1 in these tables means the entry is absent on that side.
    gridPosition_.assign(count, -1);
    mainPosition_.assign(count, -1);
    snapshotIndexOfCurrent_.assign(current_.size(), -1);

    int lastOrigin = -1;
    for (size_t position = 0; position < grid_.origins.size(); ++position) {
        const int origin = grid_.origins[position];
        if (origin < 0)
            continue;
        gridPosition_[static_cast<size_t>(origin)] = static_cast<int>(position);
        // Added rows (origin -1) are ignored. Origins 0, -1, 2, 1 mark the grid reordered at 1.
        gridReordered_ = gridReordered_ || origin < lastOrigin;
        lastOrigin = origin;
    }

    // When the sizes match and every id sits at the same index, the identity mapping is used
    // without hashing, and mainReordered_ stays false.
    bool samePlaces = current_.size() == count;
    for (size_t index = 0; samePlaces && index < count; ++index)
        samePlaces = current_[index].id == snapshot_[index].id;
    if (samePlaces) {
        for (size_t index = 0; index < count; ++index) {
            mainPosition_[index] = static_cast<int>(index);
            snapshotIndexOfCurrent_[index] = static_cast<int>(index);
        }
    } else {
        matchCurrentEntries();
    }

    gridState_.resize(count);
    mainState_.resize(count);
    for (size_t index = 0; index < count; ++index) {
        const int inGrid = gridPosition_[index];
        const int inMain = mainPosition_[index];
        // The grid makes its titles from its lines, so its lines tell.
        gridState_[index] =
            inGrid < 0 ? State::Deleted
            : sameBytes(grid_.items[static_cast<size_t>(inGrid)].line, snapshot_[index].line)
                ? State::Kept
                : State::Changed;
        mainState_[index] = inMain < 0 ? State::Deleted
                            : sameEntry(current_[static_cast<size_t>(inMain)], snapshot_[index])
                                ? State::Kept
                                : State::Changed;
        if (mainState_[index] == State::Kept)
            continue;
        mainWindowChanged_ = true;
        const State grid = gridState_[index];
        const State main = mainState_[index];
        // When the grid kept the entry, the main window's version wins without asking; when both
        // deleted it, they agree.
        if (grid == State::Kept || (grid == State::Deleted && main == State::Deleted))
            continue;
        if (grid == State::Changed && main == State::Changed &&
            sameEntry(grid_.items[static_cast<size_t>(inGrid)],
                      current_[static_cast<size_t>(inMain)]))
            continue;
        // The main window's deletion is checked first. Grid changed and main deleted gives
        // DeletedInMainWindow; grid deleted and main changed gives DeletedInGrid; both changed
        // differently gives BothChanged.
        Conflict conflict{main == State::Deleted   ? Conflict::Kind::DeletedInMainWindow
                          : grid == State::Deleted ? Conflict::Kind::DeletedInGrid
                                                   : Conflict::Kind::BothChanged,
                          {},
                          {}};
        if (inGrid >= 0)
            conflict.gridTitle = grid_.items[static_cast<size_t>(inGrid)].title().toByteArray();
        if (inMain >= 0)
            conflict.mainTitle = current_[static_cast<size_t>(inMain)].title().toByteArray();
        conflicts_.push_back(std::move(conflict));
    }
    // A reorder in the main window alone also counts, so the result goes through assemble().
    mainWindowChanged_ = mainWindowChanged_ || mainReordered_;
}

void Merge::matchCurrentEntries()
{
    const size_t count = snapshot_.size();
    QHash<quint64, int> indexOfId;
    indexOfId.reserve(static_cast<qsizetype>(count));
    for (size_t index = 0; index < count; ++index)
        indexOfId.insert(snapshot_[index].id, static_cast<int>(index));
    std::vector<size_t> unmatched;
    for (size_t position = 0; position < current_.size(); ++position) {
        const auto found = indexOfId.constFind(current_[position].id);
        if (found == indexOfId.constEnd()) {
            unmatched.push_back(position);
            continue;
        }
        mainPosition_[static_cast<size_t>(*found)] = static_cast<int>(position);
        snapshotIndexOfCurrent_[position] = *found;
    }
    // A list replaced since the build (reload, a replacing import, a restore)
    // gave every entry a new id. Its entries are the snapshot's where the
    // lines are the same, then where the titles are, so that a row deleted
    // in the grid does not come back and a changed one is not taken for a
    // new entry of the same title.
    if (!unmatched.empty() && count > 0) {
        // Fills the waiting lists in reverse index order, so back() is the lowest unmatched
        // snapshot index. pop_back() matches each snapshot entry at most once. Each pass narrows
        // `unmatched` for the next.
        const auto matchBy = [&](auto keyOf, auto fits) {
            QHash<QByteArray, std::vector<int>> waiting;
            for (size_t index = count; index-- > 0;) {
                if (mainPosition_[index] < 0)
                    waiting[keyOf(snapshot_[index])].push_back(static_cast<int>(index));
            }
            if (waiting.isEmpty())
                return;
            std::vector<size_t> left;
            for (const size_t position : unmatched) {
                const auto found = waiting.find(keyOf(current_[position]));
                // When the fits test rejects a candidate, it is not popped, and the current entry
                // stays unmatched for the title pass.
                if (found == waiting.end() || found->empty() ||
                    !fits(snapshot_[static_cast<size_t>(found->back())], current_[position])) {
                    left.push_back(position);
                    continue;
                }
                const int index = found->back();
                found->pop_back();
                mainPosition_[static_cast<size_t>(index)] = static_cast<int>(position);
                snapshotIndexOfCurrent_[position] = index;
            }
            unmatched.swap(left);
        };
        // The line pass also requires equal titles through sameEntry; the title pass accepts any
        // entry whose title key matches.
        matchBy([](const EntryStore::Item& entry) { return entry.line; }, sameEntry);
        matchBy([](const EntryStore::Item& entry) { return csv::titleKey(entry.title()); },
                [](const EntryStore::Item&, const EntryStore::Item&) { return true; });
    }
    int lastIndex = -1;
    // Current entries still unmatched are additions. A decreasing snapshot index along the current
    // list marks the main window reordered.
    for (const int index : snapshotIndexOfCurrent_) {
        if (index < 0) {
            mainWindowChanged_ = true; // an entry added in the main window
            continue;
        }
        mainReordered_ = mainReordered_ || index < lastIndex;
        lastIndex = index;
    }
}

// Examples: grid Changed, main Kept gives Grid. Grid Deleted, main Kept gives Nothing. Grid Kept,
// main Changed gives MainWindow. Grid Deleted, main Changed with Grid preferred gives Nothing.
Merge::Take Merge::take(size_t index, Side preferred) const
{
    const State grid = gridState_[index];
    const State main = mainState_[index];
    if (main == State::Kept)
        return grid == State::Deleted ? Take::Nothing : Take::Grid;
    if (grid == State::Kept)
        return main == State::Deleted ? Take::Nothing : Take::MainWindow;
    if (grid == State::Deleted && main == State::Deleted)
        return Take::Nothing;
    if (grid == State::Changed && main == State::Changed &&
        sameEntry(grid_.items[static_cast<size_t>(gridPosition_[index])],
                  current_[static_cast<size_t>(mainPosition_[index])]))
        return Take::Grid;
    if (preferred == Side::Grid)
        return grid == State::Deleted ? Take::Nothing : Take::Grid;
    return main == State::Deleted ? Take::Nothing : Take::MainWindow;
}

bool Merge::followsMainWindowOrder(Side preferred) const
{
    // The main window's order is followed only when it reordered, and either the grid did not or
    // the main window is preferred.
    return mainReordered_ && (!gridReordered_ || preferred == Side::MainWindow);
}

template <typename TakeGridEntry>
std::vector<EntryStore::Item> Merge::assemble(Side preferred, TakeGridEntry gridEntry) const
{
    std::vector<EntryStore::Item> merged;
    merged.reserve(std::max(grid_.items.size(), current_.size()));
    const auto append = [&](size_t index, Take taken) {
        if (taken == Take::Grid)
            merged.push_back(gridEntry(static_cast<size_t>(gridPosition_[index])));
        else if (taken == Take::MainWindow)
            merged.push_back(current_[static_cast<size_t>(mainPosition_[index])]);
    };
    // In grid order, rows added in the grid are always kept, and each other row goes through
    // take().
    if (!followsMainWindowOrder(preferred)) {
        for (size_t position = 0; position < grid_.origins.size(); ++position) {
            const int origin = grid_.origins[position];
            if (origin < 0)
                merged.push_back(gridEntry(position));
            else
                append(static_cast<size_t>(origin), take(static_cast<size_t>(origin), preferred));
        }
        // Then what the grid does not hold: the main window's additions and
        // the entries it changed that the grid deleted, when they stay.
        for (size_t position = 0; position < current_.size(); ++position) {
            const int index = snapshotIndexOfCurrent_[position];
            if (index < 0)
                merged.push_back(current_[position]);
            else if (gridPosition_[static_cast<size_t>(index)] < 0 &&
                     take(static_cast<size_t>(index), preferred) == Take::MainWindow)
                merged.push_back(current_[position]);
        }
        return merged;
    }
    // In main-window order, new current entries are always kept. Then come the grid's added rows
    // and the entries the main window deleted that take() still gives to the grid.
    for (size_t position = 0; position < current_.size(); ++position) {
        const int index = snapshotIndexOfCurrent_[position];
        if (index < 0)
            merged.push_back(current_[position]);
        else
            append(static_cast<size_t>(index), take(static_cast<size_t>(index), preferred));
    }
    for (size_t position = 0; position < grid_.origins.size(); ++position) {
        const int origin = grid_.origins[position];
        if (origin < 0)
            merged.push_back(gridEntry(position));
        else if (mainPosition_[static_cast<size_t>(origin)] < 0 &&
                 take(static_cast<size_t>(origin), preferred) == Take::Grid)
            merged.push_back(gridEntry(position));
    }
    return merged;
}

std::vector<EntryStore::Item> Merge::result(Side preferred) const
{
    // With no change in the main window, the result is the grid's items as they are: copied here,
    // moved in takeResult().
    if (!mainWindowChanged_)
        return grid_.items;
    return assemble(preferred, [this](size_t position) { return grid_.items[position]; });
}

std::vector<EntryStore::Item> Merge::takeResult(Side preferred)
{
    if (!mainWindowChanged_)
        return std::move(grid_.items);
    return assemble(preferred,
                    [this](size_t position) { return std::move(grid_.items[position]); });
}

MainWindowChanges Merge::mainWindowChanges(Side preferred) const
{
    MainWindowChanges changes;
    for (const int index : snapshotIndexOfCurrent_)
        changes.added += index < 0 ? 1 : 0;
    for (size_t index = 0; index < snapshot_.size(); ++index) {
        // A row the grid changed is counted nowhere, whatever the main window did.
        if (gridState_[index] == State::Changed)
            continue; // a conflict, when the main window changed it too
        if (mainState_[index] == State::Deleted)
            ++changes.deleted;
        else if (mainState_[index] == State::Changed && gridState_[index] == State::Kept)
            ++changes.changed;
    }
    changes.reordered = mainReordered_;
    changes.keptOrder = followsMainWindowOrder(preferred);
    return changes;
}

std::optional<Merge::Duplicate> Merge::firstDuplicate(Side preferred,
                                                      const TitleSet& gridRowOfTitle) const
{
    // With no change in the main window, the result is the grid's entries alone, so no main-window
    // title can collide.
    if (!mainWindowChanged_)
        return std::nullopt;
    TitleSet fromMainWindow(TitleSet::Rule::TrimmedCaseFolded);
    for (size_t position = 0; position < current_.size(); ++position) {
        const int index = snapshotIndexOfCurrent_[position];
        // Only current entries the result takes from the main window are checked: new ones, and
        // those that take() gives to the main window.
        if (index >= 0 && take(static_cast<size_t>(index), preferred) != Take::MainWindow)
            continue;
        const QByteArrayView title = current_[position].title();
        // A repeat among the main window's own survivors is reported with row -1.
        if (fromMainWindow.rowOf(title) >= 0)
            return Duplicate{title.toByteArray(), -1};
        const int row = gridRowOfTitle.rowOf(title);
        if (row >= 0) {
            // The grid row counts only when the result takes it from the grid.
            const int origin = grid_.origins[static_cast<size_t>(row)];
            if (origin < 0 || take(static_cast<size_t>(origin), preferred) == Take::Grid)
                return Duplicate{title.toByteArray(), row};
        }
        // Inserted after both checks, so an entry never collides with itself.
        fromMainWindow.insert(title, int(position));
    }
    return std::nullopt;
}

} // namespace write_back
