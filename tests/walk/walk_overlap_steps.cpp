#include "walk_support.h"
#include "walker.h"

#include "fixtures.h"

#include "app/program_lock.h"
#include "ui/batch/all_edit_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/kidoupass_form.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace walk {

using platform::Answer;

namespace {

const QString writeBackQuestion = QStringLiteral(
    "confirm: "
    "編集したものを反映させますが、よろしいですか？ソートした場合はその通りにリストに反映さ"
    "れてます。");
const QString conflictQuestion =
    QStringLiteral("confirmWithCancel: 一括リストを開いた後に、メインウィンドウでも次の登録が"
                   "変更されています。どちらの内容を残しますか？");
const QString mergedMessage =
    QStringLiteral("message: メインウィンドウでの変更と合わせて反映しました。");
const QString duplicateMessageEnd =
    QStringLiteral("は、メインウィンドウでの変更と合わせると同じ登録名が２つになります。"
                   "名前を変更して下さい！");

const Entry* withId(const List& list, int id)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [id](const Entry& entry) { return entry.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// The ids of `list` that `among` holds too, in the order of `list`.
QList<int> orderWithin(const List& list, const List& among)
{
    QList<int> ids;
    for (const Entry& entry : list)
        if (withId(among, entry.id))
            ids.append(entry.id);
    return ids;
}

bool sameList(const List& a, const List& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Entry& x, const Entry& y) {
        return x.id == y.id && x.sameContent(y);
    });
}

// The batch list's write-back into a main list that changed while the grid
// was open. Entries are known by their identity in the grid's snapshot; the
// main window's entries carry it too (a rename there keeps it). Per entry:
// changed on one side, that change; deleted on one side and untouched on the
// other, gone; changed on both sides differently, or deleted on one and
// changed on the other, a conflict the answer decides. What either side added
// is kept. The order is the grid's unless only the main window reordered the
// snapshot's entries; what only the other side holds comes after, in its
// order.
struct WriteBack {
    WriteBack(const List& snapshot, const List& grid, const List& main)
        : snapshot(snapshot), grid(grid), main(main)
    {
        conflicts = std::any_of(snapshot.begin(), snapshot.end(),
                                [this](const Entry& base) { return conflicted(base.id); });
        // A side reordered when the snapshot's entries it kept stand in
        // another order; where it placed what it added does not count.
        gridReordered = orderWithin(grid, snapshot) != orderWithin(snapshot, grid);
        mainReordered = orderWithin(main, snapshot) != orderWithin(snapshot, main);
        mainChanged = !sameList(snapshot, main);
    }

    // Changed on both sides differently, or gone on one and changed on the other.
    bool conflicted(int id) const
    {
        const Entry* base = withId(snapshot, id);
        const Entry* g = withId(grid, id);
        const Entry* m = withId(main, id);
        const bool gChanged = g && !g->sameContent(*base);
        const bool mChanged = m && !m->sameContent(*base);
        return (gChanged && mChanged && !g->sameContent(*m)) || (!g && mChanged) ||
               (!m && gChanged);
    }

    bool asks() const { return conflicts || (gridReordered && mainReordered); }

    // The merged list, the grid's side preferred in conflicts or not.
    List result(bool gridPreferred) const
    {
        const auto version = [&](int id) -> std::optional<Entry> {
            const Entry* base = withId(snapshot, id);
            const Entry* g = withId(grid, id);
            const Entry* m = withId(main, id);
            if (!base)
                return g ? *g : *m;
            // The preferred side's version, also where it is gone.
            const Entry* kept = g && !g->sameContent(*base) ? g : m;
            if (conflicted(id))
                kept = gridPreferred ? g : m;
            else if (!g || !m)
                kept = nullptr; // gone on one side, untouched on the other
            return kept ? std::optional<Entry>(*kept) : std::nullopt;
        };
        const bool followMain = mainReordered && (!gridReordered || !gridPreferred);
        const List& leading = followMain ? main : grid;
        const List& other = followMain ? grid : main;
        List merged;
        QSet<int> placed;
        for (const List* side : {&leading, &other})
            for (const Entry& entry : *side) {
                if (placed.contains(entry.id))
                    continue;
                placed.insert(entry.id);
                if (const auto kept = version(entry.id))
                    merged.push_back(*kept);
            }
        return merged;
    }

    const List& snapshot;
    const List& grid;
    const List& main;
    bool conflicts = false;
    bool gridReordered = false;
    bool mainReordered = false;
    bool mainChanged = false;
};

bool holdsTitleTwice(const List& list)
{
    QSet<QByteArray> titles;
    for (const Entry& entry : list)
        titles.insert(titleKey(entry.title()));
    return titles.size() != qsizetype(list.size());
}

} // namespace

TAllEdit* Walker::openBatchList()
{
    main()->action(QStringLiteral("alllist1"))->trigger();
    TAllEdit* list = run_->windows().allEdit;
    if (!list->isVisible()) {
        fail(QStringLiteral("walk"), QStringLiteral("the batch list did not open"));
        return nullptr;
    }
    // The user works in the window that opened: it is the active one.
    activate(list);
    const QAbstractItemModel* grid = list->gridView()->model();
    if (grid->rowCount() != int(mine_.size())) {
        fail(QStringLiteral("nothing lost, nothing back"),
             QStringLiteral("the batch list has %1 rows for %2 entries")
                 .arg(grid->rowCount())
                 .arg(mine_.size()));
        return nullptr;
    }
    return list;
}

void Walker::activate(QWidget* window)
{
    window->activateWindow();
    QCoreApplication::processEvents();
    if (!QTest::qWaitForWindowActive(window))
        fail(QStringLiteral("walk"),
             QStringLiteral("the window %1 did not become active").arg(window->objectName()));
}

bool Walker::replaceListFromCsv()
{
    // The list as a spreadsheet gave it back: one password changed, one row
    // gone, one row new. A title the list holds twice (another PC's file)
    // is there once: what an import makes of repeated titles is not this step's.
    List rows;
    for (const Entry& entry : mine_)
        if (std::none_of(rows.begin(), rows.end(), [&](const Entry& row) {
                return titleKey(row.title()) == titleKey(entry.title());
            }))
            rows.push_back(entry);
    if (!rows.empty() && chance(60))
        rows[below(int(rows.size()))].fields[2] = "s" + QByteArray::number(rng_() % 100000);
    if (rows.size() > 1 && chance(40))
        rows.erase(rows.begin() + below(int(rows.size())));
    if (chance(60))
        rows.push_back(Entry{nextId_++,
                             {freshTitle(), "carol", "s" + QByteArray::number(rng_() % 100000), "",
                              "c@z.jp", "web", "2024/03/01", ""}});
    QByteArray csv;
    for (const Entry& row : rows)
        csv += row.line() + "\r\n";
    const QString path = folder_->file(QStringLiteral("exchange.csv"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(csv) != csv.size()) {
        fail(QStringLiteral("walk"), QStringLiteral("cannot write exchange.csv"));
        return false;
    }
    out.close();
    // The import question at random; then 「いいえ」 (make the list anew) or
    // キャンセル, and the file chosen.
    platform::FakeDialogs& dialogs = run_->fakes.dialogs;
    const auto answering = dialogs.watcher;
    dialogs.watcher = [&](const QString& box) {
        if (box.startsWith(QStringLiteral("confirmWithCancel: 現在のリストに追加しますか？"))) {
            const Answer mode = chance(80) ? Answer::No : Answer::Cancel;
            dialogs.queueAnswer(mode);
            boxes_.append(box + QStringLiteral(" → ") + answerName(mode));
        } else if (box.startsWith(QStringLiteral("open: "))) {
            dialogs.queueText(path);
            boxes_.append(box + QStringLiteral(" → exchange.csv"));
        } else {
            answer(dialogs, box);
        }
    };
    main()->action(QStringLiteral("CSV2"))->trigger();
    dialogs.watcher = answering;
    line_ = QStringLiteral("(%1 rows)").arg(rows.size());
    if (!asked(QStringLiteral("open: ")))
        return false;
    mine_ = rows;
    changedSinceStart_ = true; // the journal holds the list made anew
    return true;
}

void Walker::workBesideBatchList()
{
    if (mine_.empty())
        return;
    TAllEdit* list = openBatchList();
    if (!list)
        return;
    QTableView* view = list->gridView();
    const QAbstractItemModel* cells = view->model();
    const int titleColumn = list->grid().columnOf(TAllEdit::Field::Title);
    const int passwordColumn = list->grid().columnOf(TAllEdit::Field::Password);
    if (titleColumn < 0 || passwordColumn < 0 || !list->grid().isFullLayout())
        return fail(QStringLiteral("walk"), QStringLiteral("the batch list shows not every field"));
    QTest::mouseClick(list->editModeButton(), Qt::LeftButton);

    const List snapshot = mine_;
    List grid = mine_;
    bool gridChanged = false;
    QStringList done;
    const auto clickCell = [&](int row, int column) {
        const QModelIndex cell = cells->index(row, column);
        // A row just added is laid out with the next events.
        QCoreApplication::processEvents();
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        if (view->currentIndex() != cell)
            fail(QStringLiteral("walk"),
                 QStringLiteral("a click on row %1 column %2 made row %3 column %4 current")
                     .arg(row)
                     .arg(column)
                     .arg(view->currentIndex().row())
                     .arg(view->currentIndex().column()));
    };
    // A title neither the grid nor the main list holds.
    const auto unusedTitle = [&]() {
        for (;;) {
            const QByteArray title = freshTitle();
            if (std::none_of(grid.begin(), grid.end(), [&](const Entry& entry) {
                    return titleKey(entry.title()) == titleKey(title);
                }))
                return title;
        }
    };
    const auto typeCell = [&](int row, int column, const QByteArray& text) {
        clickCell(row, column);
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cells->index(row, column)));
        if (!editor)
            return fail(QStringLiteral("walk"), QStringLiteral("F2 opened no cell editor"));
        typeInto(editor, shown(text));
        // Return closes the editor with the next events, as in any item view.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        gridChanged = true;
    };

    const int edits = 1 + below(4);
    for (int i = 0; i < edits && !failure_; ++i) {
        const int what = below(10);
        const int row = below(int(grid.size()));
        if (what < 3) {
            const QByteArray password = "b" + QByteArray::number(rng_() % 100000);
            typeCell(row, passwordColumn, password);
            grid[row].fields[2] = password;
            done.append(QStringLiteral("row %1 password 「%2」").arg(row).arg(shown(password)));
        } else if (what < 4) {
            const QByteArray title = unusedTitle();
            done.append(QStringLiteral("row %1 『%2』 renamed 『%3』")
                            .arg(row)
                            .arg(shown(grid[row].title()), shown(title)));
            typeCell(row, titleColumn, title);
            grid[row].fields[0] = title;
        } else if (what < 6) {
            QTest::mouseClick(list->addRowButton(), Qt::LeftButton);
            Entry added{nextId_++, mineDefaults_.split(',')};
            added.fields.insert(0, unusedTitle());
            added.fields.insert(3, QByteArray());
            added.fields << today << QByteArray();
            grid.push_back(added);
            gridChanged = true;
            typeCell(int(grid.size()) - 1, titleColumn, added.title());
            done.append(QStringLiteral("row added 『%1』").arg(shown(added.title())));
        } else if (what < 8) {
            const QString question = QStringLiteral("confirm: 『%1』を削除してもよろしいですか？")
                                         .arg(shown(grid[row].title()));
            done.append(
                QStringLiteral("row %1 『%2』 deleted").arg(row).arg(shown(grid[row].title())));
            clickCell(row, titleColumn);
            const int asks = int(boxes_.size());
            QTest::mouseClick(list->deleteRowButton(), Qt::LeftButton);
            if (grid.size() == 1) {
                if (!asked(QStringLiteral("message: 最後の1行は削除できません。")))
                    fail(QStringLiteral("batch list"),
                         QStringLiteral("the last row's deletion said nothing"));
            } else if (int(boxes_.size()) == asks || !boxes_.last().startsWith(question)) {
                fail(QStringLiteral("batch list"), QStringLiteral("no question ") + question);
            } else if (boxes_.last().endsWith(QStringLiteral(" → はい"))) {
                // This question's answer: the same title may have been asked about before.
                grid.erase(grid.begin() + row);
                gridChanged = true;
            }
        } else if (what < 9) {
            const bool up = chance(50);
            done.append(QStringLiteral("row %1 %2")
                            .arg(row)
                            .arg(up ? QStringLiteral("up") : QStringLiteral("down")));
            clickCell(row, titleColumn);
            QTest::mouseClick(up ? list->moveUpButton() : list->moveDownButton(), Qt::LeftButton);
            const int other = up ? row - 1 : row + 1;
            if (other >= 0 && other < int(grid.size()))
                std::swap(grid[row], grid[other]);
            gridChanged = true;
        } else {
            // The sort menu's title item (the grid's headers do not sort); the
            // order it makes is read off the grid. Its directions alternate, so
            // a sort right after another one reverses the rows.
            done.append(QStringLiteral("sorted by title"));
            const List before = grid;
            list->sortItem(TAllEdit::Field::Title)->trigger();
            gridChanged = true;
            List sorted;
            List left = grid;
            for (int r = 0; r < cells->rowCount(); ++r) {
                // A title may be there twice (another PC's file): its password tells.
                const QString title = cells->index(r, titleColumn).data().toString();
                const QString password = cells->index(r, passwordColumn).data().toString();
                const auto found = std::find_if(left.begin(), left.end(), [&](const Entry& e) {
                    return shown(e.title()) == title && shown(e.fields[2]) == password;
                });
                if (found == left.end())
                    return fail(
                        QStringLiteral("batch list"),
                        QStringLiteral("the sort made a row 『%1』 「%2」").arg(title, password));
                sorted.push_back(*found);
                left.erase(found);
            }
            grid = sorted;
            const bool again = i > 0 && done.size() > 1 &&
                               done[done.size() - 2] == QStringLiteral("sorted by title");
            if (again && !holdsTitleTwice(grid) &&
                !std::equal(grid.begin(), grid.end(), before.rbegin(), before.rend(),
                            [](const Entry& a, const Entry& b) { return a.id == b.id; }))
                return fail(QStringLiteral("batch list"),
                            QStringLiteral("a second title sort did not reverse the rows"));
        }
    }
    if (failure_)
        return;
    // What the grid shows is what was typed into it.
    for (int r = 0; r < cells->rowCount() && r < int(grid.size()); ++r)
        if (cells->index(r, titleColumn).data().toString() != shown(grid[r].title()) ||
            cells->index(r, passwordColumn).data().toString() != shown(grid[r].fields[2]))
            return fail(QStringLiteral("batch list"),
                        QStringLiteral("row %1 shows 『%2』 「%3」 for 『%4』 「%5」")
                            .arg(r)
                            .arg(cells->index(r, titleColumn).data().toString(),
                                 cells->index(r, passwordColumn).data().toString(),
                                 shown(grid[r].title()), shown(grid[r].fields[2])));
    if (cells->rowCount() != int(grid.size()))
        return fail(QStringLiteral("batch list"),
                    QStringLiteral("%1 rows for %2").arg(cells->rowCount()).arg(grid.size()));

    // The main window changes while the grid stays open. Its entries keep
    // their identity through a rename there, as the program keeps it.
    const List beforeMain = mine_;
    const int change = below(13);
    QString mainLine;
    const QString gridLine = line_;
    // The main window's steps read the boxes of their own part alone.
    const QStringList gridBoxes = boxes_;
    boxes_.clear();
    // Whether the main list was made anew: its entries lose their identities.
    bool replaced = false;
    if (change < 3) {
        addEntry();
        mainLine = QStringLiteral("main adds ") + line_;
    } else if (change < 5) {
        deleteEntry();
        mainLine = QStringLiteral("main deletes ") + line_;
    } else if (change < 8) {
        changeEntry();
        mainLine = QStringLiteral("main changes ") + line_;
    } else if (change < 9) {
        moveEntry();
        mainLine = QStringLiteral("main moves ") + line_;
    } else if (change == 12) {
        replaced = replaceListFromCsv();
        mainLine = QStringLiteral("main replaces the list from a CSV file ") + line_;
    } else {
        if (change < 11) {
            otherPc();
            mainLine = QStringLiteral("other PC ") + line_ + QStringLiteral(", ");
        }
        reload();
        replaced = std::any_of(boxes_.begin(), boxes_.end(), [](const QString& box) {
            return box.startsWith(QStringLiteral("confirm: ")) &&
                   box.endsWith(QStringLiteral(" → はい"));
        });
        mainLine += QStringLiteral("main reloads");
    }
    line_ = gridLine;
    boxes_ = gridBoxes + boxes_;
    if (failure_)
        return;
    // The main window's entries as the write-back knows them. A rename
    // there keeps the entry's identity; a reload gives every entry a new
    // one. An entry whose identity the snapshot lacks is the snapshot's entry
    // of the same content, or else of the same title, that no other took.
    // `realId` gives each identity so lent its own.
    List main = mine_;
    QHash<int, int> realId;
    if (replaced) {
        for (Entry& entry : main) {
            realId.insert(nextId_, entry.id);
            entry.id = nextId_++;
        }
    } else if (change >= 5 && change < 8 && main.size() == beforeMain.size()) {
        for (size_t i = 0; i < main.size(); ++i)
            if (main[i].id != beforeMain[i].id) {
                realId.insert(beforeMain[i].id, main[i].id);
                main[i].id = beforeMain[i].id;
            }
    }
    QSet<int> taken;
    for (const Entry& entry : main)
        if (withId(snapshot, entry.id))
            taken.insert(entry.id);
    for (const bool byContent : {true, false})
        for (Entry& entry : main) {
            if (withId(snapshot, entry.id))
                continue;
            const auto same = std::find_if(snapshot.begin(), snapshot.end(), [&](const Entry& s) {
                return !taken.contains(s.id) &&
                       (byContent ? s.sameContent(entry)
                                  : titleKey(s.title()) == titleKey(entry.title()));
            });
            if (same == snapshot.end())
                continue;
            taken.insert(same->id);
            realId.insert(same->id, realId.value(entry.id, entry.id));
            entry.id = same->id;
        }
    if (!list->isVisible())
        return fail(QStringLiteral("batch list"),
                    QStringLiteral("the batch list closed while the main window changed"));

    activate(list);
    const bool writeBack = chance(75);
    line_ = done.join(QStringLiteral(", ")) + QStringLiteral("; ") + mainLine +
            (writeBack ? QStringLiteral("; 反映") : QStringLiteral("; ｷｬﾝｾﾙ"));
    if (!writeBack) {
        QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
        if (list->isVisible())
            fail(QStringLiteral("walk"), QStringLiteral("the batch list stayed open at ｷｬﾝｾﾙ"));
        return;
    }
    const int before = int(boxes_.size());
    QTest::mouseClick(list->writeBackButton(), Qt::LeftButton);
    const QStringList shownNow = boxes_.mid(before);
    const auto shownHere = [&](const QString& start) {
        return std::any_of(shownNow.begin(), shownNow.end(),
                           [&](const QString& box) { return box.startsWith(start); });
    };
    const auto answeredHere = [&](const QString& start, Answer answer) {
        const QString given = QStringLiteral(" → ") + answerName(answer);
        return std::any_of(shownNow.begin(), shownNow.end(), [&](const QString& box) {
            return box.startsWith(start) && box.endsWith(given);
        });
    };
    const WriteBack merge(snapshot, grid, main);
    bool expectWritten = false;
    std::optional<List> result;
    if (!gridChanged) {
        if (shownHere(writeBackQuestion))
            fail(QStringLiteral("batch list"), QStringLiteral("反映 asked with nothing edited"));
    } else if (!shownHere(writeBackQuestion)) {
        fail(QStringLiteral("batch list"), QStringLiteral("反映 did not ask"));
    } else if (answeredHere(writeBackQuestion, Answer::Yes) && holdsTitleTwice(grid)) {
        // A title twice in the grid (another PC's file may hold one so) is
        // refused before any merge.
        if (shownHere(conflictQuestion) ||
            !std::any_of(shownNow.begin(), shownNow.end(), [](const QString& box) {
                return box.endsWith(QStringLiteral(
                    "は他の場所でも同じ登録名が使われています。名前を変更して下さい！"));
            }))
            fail(QStringLiteral("batch list write-back"),
                 QStringLiteral("a title held twice in the grid was not refused at once"));
    } else if (answeredHere(writeBackQuestion, Answer::Yes)) {
        if (merge.asks() != shownHere(conflictQuestion))
            fail(QStringLiteral("batch list write-back"),
                 merge.asks() ? QStringLiteral("an entry changed on both sides was not asked about")
                              : QStringLiteral("asked about a conflict there is none of"));
        if (!merge.asks() || !answeredHere(conflictQuestion, Answer::Cancel)) {
            result = merge.result(!merge.asks() || answeredHere(conflictQuestion, Answer::Yes));
            expectWritten = !holdsTitleTwice(*result);
        }
    }
    if (failure_)
        return;
    if (result && !expectWritten &&
        !std::any_of(shownNow.begin(), shownNow.end(),
                     [](const QString& box) { return box.endsWith(duplicateMessageEnd); }))
        return fail(QStringLiteral("batch list write-back"),
                    QStringLiteral("a title held twice after the merge was not refused"));
    if (expectWritten == list->isVisible())
        return fail(QStringLiteral("batch list write-back"),
                    expectWritten ? QStringLiteral("the batch list stayed open after 反映")
                                  : QStringLiteral("the batch list closed though nothing was "
                                                   "written back"));
    if (expectWritten) {
        if (merge.mainChanged != shownHere(mergedMessage))
            fail(QStringLiteral("batch list write-back"),
                 merge.mainChanged ? QStringLiteral("no word that the main window's changes "
                                                    "were merged")
                                   : QStringLiteral("a merge message, though the main window "
                                                    "changed nothing"));
        // Every later merge knows entries by title: a written-back entry
        // keeps the identity of the main window's or the snapshot's entry of
        // its title, and one renamed is a new entry.
        for (Entry& entry : *result) {
            const Entry* base = withId(snapshot, entry.id);
            const auto lent = realId.constFind(entry.id);
            const Entry* mainOne = lent == realId.constEnd() ? nullptr : withId(mine_, *lent);
            if (mainOne && titleKey(mainOne->title()) == titleKey(entry.title()))
                entry.id = mainOne->id;
            else if (base && titleKey(base->title()) == titleKey(entry.title()))
                continue;
            else if (base || mainOne)
                entry.id = nextId_++;
        }
        mine_ = *result;
        changedSinceStart_ = true; // the journal holds what was written back, changed or not
        return;
    }
    QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
    if (list->isVisible())
        fail(QStringLiteral("walk"), QStringLiteral("the batch list stayed open at ｷｬﾝｾﾙ"));
}

bool Walker::setLockOptions(int idleMinutes, bool onScreenLock)
{
    main()->action(QStringLiteral("option1"))->trigger();
    TOption* options = run_->windows().option;
    if (!options->isVisible()) {
        fail(QStringLiteral("walk"), QStringLiteral("the options window did not open"));
        return false;
    }
    auto* minutes = options->findChild<QSpinBox*>(QStringLiteral("LockIdleMinutes"));
    auto* screen = options->findChild<QAbstractButton*>(QStringLiteral("LockOnScreenLock"));
    typeInto(minutes->findChild<QLineEdit*>(), QString::number(idleMinutes));
    if (screen->isChecked() != onScreenLock)
        QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(6, screen->height() / 2));
    if (minutes->value() != idleMinutes || screen->isChecked() != onScreenLock) {
        fail(QStringLiteral("walk"),
             QStringLiteral("the lock options did not take what was typed"));
        return false;
    }
    leaveOptions(true);
    return !failure_;
}

void Walker::lockOverOpenBox()
{
    if (minePassword_.isEmpty()) {
        line_ = QStringLiteral("without a start-up password");
        return;
    }
    enum class Over { DeleteQuestion, ReloadQuestion, CsvLoad, OptionsWindow };
    const Over over = Over(below(4));
    // The key reaches a window, never a box: the box takes the keys while it is up.
    enum class Way { IdleTimeout, ScreenLock, Key };
    const Way way = Way(below(over == Over::OptionsWindow ? 3 : 2));
    const int minutes = 1 + below(3);
    if (way != Way::Key &&
        !setLockOptions(way == Way::IdleTimeout ? minutes : 0, way == Way::ScreenLock))
        return;
    QString copied;
    if (!mine_.empty() && chance(40)) {
        copyPassword();
        copied = QStringLiteral(", ") + line_ + QStringLiteral(" copied");
    }
    const QString how = way == Way::IdleTimeout
                            ? QStringLiteral("%1 min without input").arg(minutes)
                        : way == Way::ScreenLock ? QStringLiteral("the screen locked")
                                                 : QStringLiteral("Ctrl+Shift+L");
    const bool wrongFirst = chance(50);
    // Locks and unlocks while the box (or window) is up.
    const auto lockWhileUp = [&]() {
        if (way == Way::IdleTimeout)
            passTime(minutes * 60);
        else if (way == Way::ScreenLock)
            run_->fakes.screenLock.lockScreen();
        else
            QTest::keyClick(QApplication::activeWindow(), Qt::Key_L,
                            Qt::ControlModifier | Qt::ShiftModifier);
        if (!run_->program->lock().isLocked()) {
            fail(QStringLiteral("lock"), how + QStringLiteral(" did not lock over an open box"));
            return;
        }
        checkLocked();
        if (wrongFirst) {
            typeLogin("wrong");
            if (!run_->program->lock().isLocked())
                fail(QStringLiteral("locked means locked"),
                     QStringLiteral("a wrong password unlocked"));
            checkLocked();
        }
        typeLogin(minePassword_);
        if (run_->program->lock().isLocked())
            fail(QStringLiteral("unlock"), QStringLiteral("the right password did not unlock"));
        else if (!main()->isVisible())
            fail(QStringLiteral("unlock"), QStringLiteral("the main window did not come back"));
    };
    const QString lockLine =
        how + (wrongFirst ? QStringLiteral(", 「wrong」 typed") : QString()) + copied;

    if (over == Over::OptionsWindow) {
        main()->action(QStringLiteral("option1"))->trigger();
        TOption* options = run_->windows().option;
        if (!options->isVisible())
            return fail(QStringLiteral("walk"), QStringLiteral("the options window did not open"));
        activate(options);
        lockWhileUp();
        if (failure_)
            return;
        if (!options->isVisible())
            return fail(QStringLiteral("unlock"),
                        QStringLiteral("the options window did not come back"));
        const bool confirm = chance(50);
        line_ = QStringLiteral("over the options window: %1, %2")
                    .arg(lockLine, confirm ? QStringLiteral("決定") : QStringLiteral("ｷｬﾝｾﾙ"));
        leaveOptions(confirm);
        if (failure_)
            return;
    } else {
        // The lock comes while the program waits for the box numbered
        // `lockAt` of the command; every box is answered once it is back.
        const int lockAt = below(over == Over::CsvLoad ? 3 : 1);
        int shownCount = 0;
        QString lockedOver;
        platform::FakeDialogs& dialogs = run_->fakes.dialogs;
        const auto answering = dialogs.watcher;
        dialogs.watcher = [&](const QString& box) {
            if (shownCount++ == lockAt) {
                lockedOver = box;
                lockWhileUp();
            }
            answer(dialogs, box);
        };
        const QStringList earlier = boxes_;
        boxes_.clear();
        if (over == Over::DeleteQuestion && !mine_.empty()) {
            const int row = below(int(mine_.size()));
            if (clickRow(row)) {
                const QString question =
                    QStringLiteral("confirm: 『%1』を削除してもよろしいですか？")
                        .arg(shown(mine_[row].title()));
                QTest::keyClick(main()->titleList(), Qt::Key_Delete);
                if (answered(question, Answer::Yes))
                    mine_.erase(mine_.begin() + row);
            }
        } else if (over == Over::ReloadQuestion) {
            reload();
        } else if (over == Over::CsvLoad) {
            main()->action(QStringLiteral("CSV2"))->trigger();
        }
        dialogs.watcher = answering;
        QStringList seen = boxes_;
        boxes_ = earlier + boxes_;
        line_ = lockedOver.isEmpty()
                    ? QStringLiteral("no box to lock over")
                    : QStringLiteral("over 「%1」: %2")
                          .arg(lockedOver.section(QLatin1Char('\n'), 0, 0), lockLine);
        // Each box of these commands is shown once: one shown again after
        // the unlock would be answered twice.
        QStringList texts;
        for (const QString& box : seen)
            texts.append(box.left(box.lastIndexOf(QStringLiteral(" → "))));
        if (texts.count(lockedOver) > 1 || texts.removeDuplicates() > 0)
            fail(QStringLiteral("a box answered once"),
                 QStringLiteral("boxes shown again after the lock:\n  ") +
                     seen.join(QStringLiteral("\n  ")));
    }
    if (!failure_ && way != Way::Key)
        setLockOptions(0, false);
}

} // namespace walk
