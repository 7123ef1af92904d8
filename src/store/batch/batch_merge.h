#pragma once

#include "store/entries/entry_store.h"
#include "store/entries/title_set.h"

#include <QByteArray>

#include <optional>
#include <vector>

// Writing the batch grid back into an entry store that the main window may
// have changed since the grid was built. Entries are recognised on both sides
// by their ids, so titles may change on either side; an entry of the main
// window whose id the snapshot does not know (the list was replaced) is the
// snapshot entry of the same line, or else of the same title, that no other
// entry took. Everything is linear in the number of entries.
namespace write_back {

// The grid's rows as they are to be written back, in grid order: by row, the
// index of the snapshot entry it shows (-1 for a row added in the grid) and
// its entry. The entries lie in a list of their own, so that a write-back the
// main window did not interfere with hands that list to the store as it is.
struct GridEntries {
    std::vector<int> origins;
    std::vector<EntryStore::Item> items;
};

enum class Side { Grid, MainWindow };

// An entry that both sides changed, in different ways.
struct Conflict {
    enum class Kind { BothChanged, DeletedInGrid, DeletedInMainWindow };
    Kind kind;
    // The entry's title in the grid (empty when the grid deleted it) and in
    // the main window (empty when the main window deleted it).
    QByteArray gridTitle;
    QByteArray mainTitle;
};

// What of the main window's changes a merge result holds.
struct MainWindowChanges {
    int added = 0;          // entries added in the main window
    int deleted = 0;        // entries deleted in the main window the grid did not change
    int changed = 0;        // entries changed in the main window alone
    bool reordered = false; // the main window reordered the entries
    bool keptOrder = false; // the result follows the main window's order
};

// The grid's rows merged with the main window's entries. Per entry of the
// snapshot: a change on one side is taken, a change on both sides is a
// conflict unless the two agree. Entries added on either side are kept.
// The order is the grid's, unless only the main window reordered the entries
// they share; entries only the other side has come after, in its order.
class Merge {
public:
    // `snapshot` and `current` are read, not copied: they must outlive the merge.
    Merge(const std::vector<EntryStore::Item>& snapshot, GridEntries grid,
          const std::vector<EntryStore::Item>& current);

    // Whether the current entries differ from the snapshot.
    bool mainWindowChanged() const { return mainWindowChanged_; }
    // The entries both sides changed, in snapshot order.
    const std::vector<Conflict>& conflicts() const { return conflicts_; }
    // Both sides reordered the entries they share.
    bool orderConflict() const { return gridReordered_ && mainReordered_; }

    // The merged entries; `preferred` decides the conflicts and, when both
    // reordered, the order.
    std::vector<EntryStore::Item> result(Side preferred) const;
    // The same, with the grid's entries moved into it rather than copied, so
    // that their bytes are not touched: afterwards no result can be made, but
    // everything else the merge tells stays.
    std::vector<EntryStore::Item> takeResult(Side preferred);
    // What result(preferred) keeps of the main window's changes.
    MainWindowChanges mainWindowChanges(Side preferred) const;

    // A title result(preferred) would hold twice (case folded, blanks at the
    // ends ignored): the title taken from the main window, and the grid row of
    // the other one (-1 when both come from the main window). The grid's own
    // titles are known to differ; `gridRowOfTitle` gives the grid row of each.
    // Looks only at the entries taken from
    // the main window, so it costs little when the main window changed little.
    struct Duplicate {
        QByteArray title;
        int gridRow = -1;
    };
    std::optional<Duplicate> firstDuplicate(Side preferred, const TitleSet& gridRowOfTitle) const;

private:
    enum class State { Kept, Changed, Deleted };
    enum class Take { Nothing, Grid, MainWindow };
    // Finds the snapshot entry of each current entry: by id, and where the
    // ids do not tell, by line and then by title.
    void matchCurrentEntries();
    Take take(size_t index, Side preferred) const;
    bool followsMainWindowOrder(Side preferred) const;
    // The merged entries when the main window changed them; `gridEntry(position)`
    // gives the grid's entry at a position, each one at most once.
    template <typename TakeGridEntry>
    std::vector<EntryStore::Item> assemble(Side preferred, TakeGridEntry gridEntry) const;

    const std::vector<EntryStore::Item>& snapshot_;
    GridEntries grid_;
    const std::vector<EntryStore::Item>& current_;
    // Per snapshot entry: its position in the grid and in the current
    // entries (-1: deleted there) and what each side did to it.
    std::vector<int> gridPosition_;
    std::vector<int> mainPosition_;
    std::vector<State> gridState_;
    std::vector<State> mainState_;
    // Per current entry: its snapshot index, -1 when added in the main window.
    std::vector<int> snapshotIndexOfCurrent_;
    std::vector<Conflict> conflicts_;
    bool mainWindowChanged_ = false;
    bool gridReordered_ = false;
    bool mainReordered_ = false;
};

} // namespace write_back
