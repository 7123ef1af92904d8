// Merging the batch grid's rows with the main window's changes: entries are
// told apart by id (by line, then title, where the list was replaced), each
// side's change is taken, both sides' changes are conflicts, and the order
// follows the side that reordered.
#include "store/batch/batch_merge.h"
#include "store/entries/entry.h"

#include <QSet>
#include <QTest>

using write_back::Conflict;
using write_back::GridEntries;
using write_back::Merge;
using write_back::Side;

namespace {

// Takes the entry's title from its line with titleOfEntryLine, so the rows only need "title,value"
// lines; an id of 0 stands for a grid row that has no id yet.
EntryStore::Item item(const QString& line, quint64 id)
{
    const QByteArray bytes = line.toUtf8();
    return {titleOfEntryLine(bytes), bytes, id};
}

// Entries written "k:line": k is the snapshot index the entry comes from
// (its id is k + 1), "+" an entry added on that side.
std::pair<int, QString> parse(const QString& text)
{
    // Splits at the first colon: "1:B,1" gives {1, "B,1"} and "+:N,1" gives {-1, "N,1"}.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString place = text.left(colon);
    return {place == QStringLiteral("+") ? -1 : place.toInt(), text.mid(colon + 1)};
}

// The snapshot's entries, with the ids 1, 2, ...
std::vector<EntryStore::Item> snapshotOf(const QStringList& snapshot)
{
    // Ids start at 1, leaving 0 for grid rows added in the grid.
    std::vector<EntryStore::Item> before;
    for (int index = 0; index < snapshot.size(); ++index)
        before.push_back(item(snapshot[index], quint64(index + 1)));
    return before;
}

// The grid's rows, each written as parse() reads it.
GridEntries gridOf(const QStringList& grid)
{
    // origins and items stay parallel: origin -1 gets id 0, and any other origin k gets id k + 1,
    // matching snapshotOf, so "0:A,2" is snapshot entry A (id 1) edited to A,2.
    GridEntries rows;
    for (const QString& text : grid) {
        const auto [origin, line] = parse(text);
        rows.origins.push_back(origin);
        rows.items.push_back(item(line, origin < 0 ? 0 : quint64(origin + 1)));
    }
    return rows;
}

// Keeps only the lines and drops the ids, so comparisons check content and order.
QStringList lines(const std::vector<EntryStore::Item>& items)
{
    QStringList all;
    for (const auto& entry : items)
        all.append(QString::fromUtf8(entry.line));
    return all;
}

QString describe(const Conflict& conflict)
{
    // Written as "kind gridTitle/mainTitle", with the missing side left blank, e.g.
    // "deleted-in-main A/" when the main window no longer has A.
    const char* kind = conflict.kind == Conflict::Kind::BothChanged           ? "both"
                       : conflict.kind == Conflict::Kind::DeletedInMainWindow ? "deleted-in-main"
                                                                              : "deleted-in-grid";
    return QString::fromLatin1(kind) + QLatin1Char(' ') + QString::fromUtf8(conflict.gridTitle) +
           QLatin1Char('/') + QString::fromUtf8(conflict.mainTitle);
}

QString describe(const write_back::MainWindowChanges& changes)
{
    // "reordered" and "kept order" are appended only when set, e.g. "added 0 deleted 0 changed 0
    // reordered kept order".
    return QStringLiteral("added %1 deleted %2 changed %3%4%5")
        .arg(changes.added)
        .arg(changes.deleted)
        .arg(changes.changed)
        .arg(changes.reordered ? QStringLiteral(" reordered") : QString())
        .arg(changes.keptOrder ? QStringLiteral(" kept order") : QString());
}

} // namespace

class TestBatchMerge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void merge_data()
    {
        // Each row gives the snapshot the grid was built from, the grid's rows, the main window's
        // list now, the expected conflicts, whether the orders conflict, and the result when the
        // grid wins and when the main window wins.
        QTest::addColumn<QStringList>("snapshot");
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("conflicts");
        QTest::addColumn<bool>("orderConflict");
        QTest::addColumn<QStringList>("gridWins");
        QTest::addColumn<QStringList>("mainWins");
        QTest::addColumn<QString>("changes"); // what the grid-preferring result keeps

        // Titles are the letters before the comma and values the number after it, so "A,2" is
        // entry A changed.
        const QStringList ab{"A,1", "B,1"};
        const QStringList abc{"A,1", "B,1", "C,1"};
        // The main window is untouched, so both results are exactly the grid's rows: reordered, A
        // edited and N added.
        QTest::newRow("main window unchanged")
            << ab << QStringList{"1:B,1", "0:A,2", "+:N,1"} << QStringList{"0:A,1", "1:B,1"}
            << QStringList{} << false << QStringList{"B,1", "A,2", "N,1"}
            << QStringList{"B,1", "A,2", "N,1"} << "added 0 deleted 0 changed 0";
        // An entry added in the main window is placed after the grid's rows.
        QTest::newRow("added in the main window, changed in the grid")
            << ab << QStringList{"0:A,2", "1:B,1"} << QStringList{"0:A,1", "1:B,1", "+:C,1"}
            << QStringList{} << false << QStringList{"A,2", "B,1", "C,1"}
            << QStringList{"A,2", "B,1", "C,1"} << "added 1 deleted 0 changed 0";
        // B was deleted in the main window and left alone in the grid, so the deletion is taken
        // without a conflict.
        QTest::newRow("deleted in the main window, untouched in the grid")
            << ab << QStringList{"0:A,2", "1:B,1"} << QStringList{"0:A,1"} << QStringList{} << false
            << QStringList{"A,2"} << QStringList{"A,2"} << "added 0 deleted 1 changed 0";
        // Each side changed a different entry, so both changes are taken; "changed 1" counts the
        // main window's B,9.
        QTest::newRow("each side changed another entry")
            << ab << QStringList{"0:A,2", "1:B,1"} << QStringList{"0:A,1", "1:B,9"} << QStringList{}
            << false << QStringList{"A,2", "B,9"} << QStringList{"A,2", "B,9"}
            << "added 0 deleted 0 changed 1";
        // The grid's deletion of B and the main window's new C are both kept.
        QTest::newRow("deleted in the grid, added in the main window")
            << ab << QStringList{"0:A,1"} << QStringList{"0:A,1", "1:B,1", "+:C,1"} << QStringList{}
            << false << QStringList{"A,1", "C,1"} << QStringList{"A,1", "C,1"}
            << "added 1 deleted 0 changed 0";
        // B deleted on both sides is counted once, in "deleted 1".
        QTest::newRow("deleted on both sides")
            << ab << QStringList{"0:A,1"} << QStringList{"0:A,1"} << QStringList{} << false
            << QStringList{"A,1"} << QStringList{"A,1"} << "added 0 deleted 1 changed 0";
        // The same edit on both sides is not a conflict, and it is not counted as a change because
        // the grid already has it.
        QTest::newRow("the same change on both sides")
            << ab << QStringList{"0:A,5", "1:B,1"} << QStringList{"0:A,5", "1:B,1"} << QStringList{}
            << false << QStringList{"A,5", "B,1"} << QStringList{"A,5", "B,1"}
            << "added 0 deleted 0 changed 0";
        // Different edits of A on both sides make a conflict, and each side's result keeps its own
        // version.
        QTest::newRow("changed on both sides")
            << ab << QStringList{"0:A,2", "1:B,1"} << QStringList{"0:A,3", "1:B,1"}
            << QStringList{"both A/A"} << false << QStringList{"A,2", "B,1"}
            << QStringList{"A,3", "B,1"} << "added 0 deleted 0 changed 0";
        // A rename in the main window is still the same entry by id, so the conflict pairs grid
        // title A with main title Z.
        QTest::newRow("renamed in the main window, changed in the grid")
            << ab << QStringList{"0:A,2", "1:B,1"} << QStringList{"0:Z,1", "1:B,1"}
            << QStringList{"both A/Z"} << false << QStringList{"A,2", "B,1"}
            << QStringList{"Z,1", "B,1"} << "added 0 deleted 0 changed 0";
        // Changed in the grid but deleted in the main window: the grid-preferring result keeps A,2
        // and the main-preferring result drops it.
        QTest::newRow("changed in the grid, deleted in the main window")
            << ab << QStringList{"0:A,2", "1:B,1"} << QStringList{"1:B,1"}
            << QStringList{"deleted-in-main A/"} << false << QStringList{"A,2", "B,1"}
            << QStringList{"B,1"} << "added 0 deleted 0 changed 0";
        // Here the main-preferring result puts the restored A,3 after B.
        QTest::newRow("deleted in the grid, changed in the main window")
            << ab << QStringList{"1:B,1"} << QStringList{"0:A,3", "1:B,1"}
            << QStringList{"deleted-in-grid /A"} << false << QStringList{"B,1"}
            << QStringList{"B,1", "A,3"} << "added 0 deleted 0 changed 0";
        // Only the main window reordered, so its order is used, with the grid's new D at the end
        // and the grid's edit of A kept.
        QTest::newRow("reordered in the main window only")
            << abc << QStringList{"0:A,2", "1:B,1", "2:C,1", "+:D,1"}
            << QStringList{"2:C,1", "0:A,1", "1:B,1"} << QStringList{} << false
            << QStringList{"C,1", "A,2", "B,1", "D,1"} << QStringList{"C,1", "A,2", "B,1", "D,1"}
            << "added 0 deleted 0 changed 0 reordered kept order";
        // Only the grid reordered, so the grid's order is kept and the main window's D is
        // appended; nothing is reported as reordered.
        QTest::newRow("sorted in the grid, added in the main window")
            << abc << QStringList{"2:C,1", "1:B,1", "0:A,1"}
            << QStringList{"0:A,1", "1:B,1", "2:C,1", "+:D,1"} << QStringList{} << false
            << QStringList{"C,1", "B,1", "A,1", "D,1"} << QStringList{"C,1", "B,1", "A,1", "D,1"}
            << "added 1 deleted 0 changed 0";
        // Both sides reordered differently, so orderConflict is set and each result follows its
        // own side's order.
        QTest::newRow("reordered on both sides")
            << abc << QStringList{"2:C,1", "1:B,1", "0:A,1"}
            << QStringList{"1:B,1", "0:A,1", "2:C,1"} << QStringList{} << true
            << QStringList{"C,1", "B,1", "A,1"} << QStringList{"B,1", "A,1", "C,1"}
            << "added 0 deleted 0 changed 0 reordered";
        // X and Y have new ids. A was edited in the grid and is now gone from the main window, so
        // that is a conflict; B was untouched, so its deletion is counted as "deleted 1".
        QTest::newRow("replaced in the main window")
            << ab << QStringList{"0:A,2", "1:B,1"} << QStringList{"+:X,1", "+:Y,1"}
            << QStringList{"deleted-in-main A/"} << false << QStringList{"A,2", "X,1", "Y,1"}
            << QStringList{"X,1", "Y,1"} << "added 2 deleted 1 changed 0";
    }
    void merge()
    {
        QFETCH(QStringList, snapshot);
        QFETCH(QStringList, grid);
        QFETCH(QStringList, current);
        QFETCH(QStringList, conflicts);
        QFETCH(bool, orderConflict);
        QFETCH(QStringList, gridWins);
        QFETCH(QStringList, mainWins);
        QFETCH(QString, changes);

        const std::vector<EntryStore::Item> before = snapshotOf(snapshot);
        const GridEntries rows = gridOf(grid);
        std::vector<EntryStore::Item> now;
        // Ids for main-window additions start at 100, so they cannot clash with snapshot ids 1..n.
        quint64 nextId = 100;
        for (const QString& text : current) {
            const auto [origin, line] = parse(text);
            now.push_back(item(line, origin < 0 ? nextId++ : quint64(origin + 1)));
        }

        const Merge merge(before, rows, now);
        QStringList found;
        for (const Conflict& conflict : merge.conflicts())
            found.append(describe(conflict));
        QCOMPARE(found, conflicts);
        QCOMPARE(merge.orderConflict(), orderConflict);
        // Only the row tagged "main window unchanged" expects no main-window change.
        QCOMPARE(merge.mainWindowChanged(),
                 QTest::currentDataTag() != QByteArray("main window unchanged"));
        QCOMPARE(lines(merge.result(Side::Grid)), gridWins);
        QCOMPARE(lines(merge.result(Side::MainWindow)), mainWins);
        QCOMPARE(describe(merge.mainWindowChanges(Side::Grid)), changes);
        // Every entry keeps its id; only the grid's new rows have none yet.
        for (const EntryStore::Item& merged : merge.result(Side::Grid))
            QCOMPARE(merged.id == 0,
                     grid.contains(QStringLiteral("+:") + QString::fromUtf8(merged.line)));
        // Moving the grid's entries out gives the same entries: none is taken twice.
        for (const Side side : {Side::Grid, Side::MainWindow}) {
            // takeResult is called on a copy, so `merge` stays whole for the other side's turn and
            // for the comparison with result().
            Merge taken = merge;
            const std::vector<EntryStore::Item> copied = merge.result(side);
            const std::vector<EntryStore::Item> moved = taken.takeResult(side);
            QCOMPARE(lines(moved), lines(copied));
            for (size_t index = 0; index < moved.size(); ++index)
                QCOMPARE(moved[index].id, copied[index].id);
        }
    }

    // The main window's list replaced since the grid was built (reload,
    // replacing import, journal restore): every entry has a new id, so the
    // entries are matched by their lines, then by their titles.
    void mergeWithReplacedList_data()
    {
        QTest::addColumn<QStringList>("snapshot");
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("current"); // every entry with a new id
        QTest::addColumn<QStringList>("conflicts");
        QTest::addColumn<QStringList>("gridWins");
        QTest::addColumn<QStringList>("mainWins");
        QTest::addColumn<QString>("changes"); // empty: the main window changed nothing

        const QStringList abc{"A,1", "B,1", "C,1"};
        // The current lines equal the snapshot's, so entries match by line; the grid's deletions
        // stand and the main window counts as unchanged.
        QTest::newRow("same entries, rows deleted in the grid")
            << abc << QStringList{"0:A,1"} << abc << QStringList{} << QStringList{"A,1"}
            << QStringList{"A,1"} << QString();
        QTest::newRow("same entries, row changed in the grid")
            << abc << QStringList{"0:A,1", "1:B,2", "2:C,1"} << abc << QStringList{}
            << QStringList{"A,1", "B,2", "C,1"} << QStringList{"A,1", "B,2", "C,1"} << QString();
        QTest::newRow("same entries, sorted in the grid, one added there")
            << abc << QStringList{"2:C,1", "+:D,1", "0:A,1", "1:B,1"} << abc << QStringList{}
            << QStringList{"C,1", "D,1", "A,1", "B,1"} << QStringList{"C,1", "D,1", "A,1", "B,1"}
            << QString();
        // A,1 carries a new id and a different line from A,5, so it is matched by title and
        // counted as changed in the main window; the grid's deletion of B stands.
        QTest::newRow("an older version back, a row deleted in the grid")
            << QStringList{"A,5", "B,1"} << QStringList{"0:A,5"} << QStringList{"A,1", "B,1"}
            << QStringList{} << QStringList{"A,1"} << QStringList{"A,1"}
            << "added 0 deleted 0 changed 1";
        // A was changed in the grid and, matched by title, also in the main window, which makes a
        // conflict.
        QTest::newRow("an older version back of a row changed in the grid")
            << QStringList{"A,5", "B,1"} << QStringList{"0:A,7", "1:B,1"}
            << QStringList{"A,1", "B,1"} << QStringList{"both A/A"} << QStringList{"A,7", "B,1"}
            << QStringList{"A,1", "B,1"} << "added 0 deleted 0 changed 0";
        // "a,5" is paired with snapshot A even though the title differs by case, and since the
        // grid deleted A this gives a deleted-in-grid conflict.
        QTest::newRow("title told apart by letter case only")
            << QStringList{"A,5", "B,1"} << QStringList{"1:B,1"} << QStringList{"a,5", "B,1"}
            << QStringList{"deleted-in-grid /a"} << QStringList{"B,1"} << QStringList{"B,1", "a,5"}
            << "added 0 deleted 0 changed 0";
        // The same lines in another order count as a main-window reorder, and the grid's C,2 is
        // kept in that order.
        QTest::newRow("entries in another order")
            << abc << QStringList{"0:A,1", "1:B,1", "2:C,2"} << QStringList{"C,1", "A,1", "B,1"}
            << QStringList{} << QStringList{"C,2", "A,1", "B,1"} << QStringList{"C,2", "A,1", "B,1"}
            << "added 0 deleted 0 changed 0 reordered kept order";
        // No line or title matches, so everything counts as added and deleted, and the grid's A
        // row is dropped without a conflict.
        QTest::newRow("other entries")
            << QStringList{"A,1", "B,1"} << QStringList{"0:A,1"} << QStringList{"X,1", "Y,1"}
            << QStringList{} << QStringList{"X,1", "Y,1"} << QStringList{"X,1", "Y,1"}
            << "added 2 deleted 2 changed 0";
        QTest::newRow("one entry more")
            << QStringList{"A,1", "B,1"} << QStringList{"1:B,1"} << QStringList{"A,1", "B,1", "N,1"}
            << QStringList{} << QStringList{"B,1", "N,1"} << QStringList{"B,1", "N,1"}
            << "added 1 deleted 0 changed 0";
    }
    void mergeWithReplacedList()
    {
        QFETCH(QStringList, snapshot);
        QFETCH(QStringList, grid);
        QFETCH(QStringList, current);
        QFETCH(QStringList, conflicts);
        QFETCH(QStringList, gridWins);
        QFETCH(QStringList, mainWins);
        QFETCH(QString, changes);

        const std::vector<EntryStore::Item> before = snapshotOf(snapshot);
        const GridEntries rows = gridOf(grid);
        std::vector<EntryStore::Item> now;
        // Ids start at 100 so that none equals a snapshot id, which forces matching by line and
        // then by title.
        for (int index = 0; index < current.size(); ++index)
            now.push_back(item(current[index], quint64(index + 100)));

        const Merge merge(before, rows, now);
        QStringList found;
        for (const Conflict& conflict : merge.conflicts())
            found.append(describe(conflict));
        QCOMPARE(found, conflicts);
        QVERIFY(!merge.orderConflict());
        // An empty changes column stands for no main-window change at all.
        QCOMPARE(merge.mainWindowChanged(), !changes.isEmpty());
        QCOMPARE(lines(merge.result(Side::Grid)), gridWins);
        QCOMPARE(lines(merge.result(Side::MainWindow)), mainWins);
        if (!changes.isEmpty())
            QCOMPARE(describe(merge.mainWindowChanges(Side::Grid)), changes);
        // No id is taken twice, whichever side gives an entry.
        for (const Side side : {Side::Grid, Side::MainWindow}) {
            // Grid-added rows share id 0, so only ids other than 0 must be unique.
            QSet<quint64> ids;
            for (const EntryStore::Item& merged : merge.result(side)) {
                QVERIFY(merged.id == 0 || !ids.contains(merged.id));
                ids.insert(merged.id);
            }
        }
    }

    // Titles that would be listed twice: only a pair with an entry taken from
    // the main window can be one, as the grid's own titles were checked.
    void duplicateTitles_data()
    {
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QString>("duplicate"); // "title@gridRow", empty for none
        // The snapshot is always "Foo,1", "Bar,1".
        QTest::newRow("nothing changed in the main window")
            << QStringList{"0:Foo,2", "1:Bar,1"} << QStringList{"0:Foo,1", "1:Bar,1"} << QString();
        // "CLUB" typed in the grid and " club " added in the main window are equal once trimmed
        // and case-folded; the duplicate is reported with the main window's title and grid row 1.
        QTest::newRow("added in the main window, typed in the grid")
            << QStringList{"0:Foo,1", "1:CLUB,1"} << QStringList{"0:Foo,1", "1:Bar,1", "+: club ,1"}
            << QStringLiteral(" club @1");
        // Two main-window additions that clash only with each other are reported with gridRow -1.
        QTest::newRow("added twice in the main window")
            << QStringList{"0:Foo,1", "1:Bar,1"}
            << QStringList{"0:Foo,1", "1:Bar,1", "+:x,1", "+:X,2"} << QStringLiteral("X@-1");
        // The main window's deletion of Foo is taken, so the added "foo" no longer clashes with
        // grid row 0.
        QTest::newRow("deleted and added again in the main window")
            << QStringList{"0:Foo,1", "1:Bar,1"} << QStringList{"1:Bar,1", "+:foo,9"} << QString();
        // An entry that keeps its title is not a duplicate of its own grid row.
        QTest::newRow("changed in the main window, title kept")
            << QStringList{"0:Foo,1", "1:Bar,1"} << QStringList{"0:Foo,5", "1:Bar,1"} << QString();
        // The main window's rename of Foo is taken and collides with grid row 1, "Bar".
        QTest::newRow("renamed in the main window to a grid title")
            << QStringList{"0:Foo,1", "1:Bar,1"} << QStringList{"0:bar,1", "1:Bar,1"}
            << QStringLiteral("bar@1");
        // The grid renamed Bar to Baz, so the main window's "bar" no longer clashes.
        QTest::newRow("renamed in the main window, grid renamed too")
            << QStringList{"0:Foo,1", "1:Baz,1"} << QStringList{"0:bar,1", "1:Bar,1"} << QString();
    }
    void duplicateTitles()
    {
        QFETCH(QStringList, grid);
        QFETCH(QStringList, current);
        QFETCH(QString, duplicate);
        const std::vector<EntryStore::Item> before{item(QStringLiteral("Foo,1"), 1),
                                                   item(QStringLiteral("Bar,1"), 2)};
        GridEntries rows;
        // Maps each grid title, trimmed and case-folded, to its row index, matching the set
        // firstDuplicate is given.
        TitleSet gridRowOfTitle(TitleSet::Rule::TrimmedCaseFolded);
        for (const QString& text : grid) {
            const auto [origin, line] = parse(text);
            gridRowOfTitle.insert(titleOfEntryLine(line.toUtf8()),
                                  static_cast<int>(rows.origins.size()));
            rows.origins.push_back(origin);
            rows.items.push_back(item(line, origin < 0 ? 0 : quint64(origin + 1)));
        }
        std::vector<EntryStore::Item> now;
        quint64 nextId = 100;
        for (const QString& text : current) {
            const auto [origin, line] = parse(text);
            now.push_back(item(line, origin < 0 ? nextId++ : quint64(origin + 1)));
        }
        const Merge merge(before, rows, now);
        // Looks for duplicates in the result where the grid wins.
        const auto found = merge.firstDuplicate(Side::Grid, gridRowOfTitle);
        QCOMPARE(found ? QString::fromUtf8(found->title) + QLatin1Char('@') +
                             QString::number(found->gridRow)
                       : QString(),
                 duplicate);
    }
};

QTEST_MAIN(TestBatchMerge)
#include "test_batch_merge.moc"
