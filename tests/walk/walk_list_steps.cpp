/*
 * Random-walk steps that drive the program's main list through its real forms: add, change,
 * delete, move, search, reload, discard all and copy a password. Each step triggers a main-form
 * action, key or tool button, writes a one-line account of itself into line_, and keeps mine_, the
 * walk's model of the list, in step with what the program should now hold. Row steps return early
 * when mine_ is empty or clickRow fails. Outcomes are read from boxes_, the texts of the boxes
 * shown, so the model changes only when the answer or message recorded there says the program
 * acted.
 */
#include "walk_support.h"
#include "walker.h"

#include "fixtures.h"

#include "app/program_lock.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/editing_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace walk {

using platform::Answer;

void Walker::addEntry()
{
    QByteArray title = freshTitle();
    // In 15% of adds the title of an existing entry is reused, which the program must refuse, so
    // no entry is recorded for it.
    if (!mine_.empty() && chance(15))
        title = mine_[below(int(mine_.size()))].title(); // refused as taken
    const QList<QByteArray> fields{title,
                                   *sjisOf(pick(logins)),
                                   "p" + QByteArray::number(rng_() % 100000),
                                   chance(50) ? QByteArray("https://site.example/") : QByteArray(),
                                   *sjisOf(pick(mails)),
                                   *sjisOf(pick(genres))};
    main()->action(QStringLiteral("new1"))->trigger();
    TEditing* editor = run_->windows().editing;
    if (!editor->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the editor did not open"));
    typeInto(editor->titleEdit(), shown(fields[0]));
    typeInto(editor->loginCombo()->lineEdit(), shown(fields[1]));
    typeInto(editor->passwordEdit(), shown(fields[2]));
    typeInto(editor->urlEdit(), shown(fields[3]));
    typeInto(editor->mailCombo()->lineEdit(), shown(fields[4]));
    typeInto(editor->genreCombo()->lineEdit(), shown(fields[5]));
    // below(10) chooses the closing button: 0–5 gives ToolButton1 (決定), 6–7 gives ToolButton5
    // (連続登録), 8–9 gives ToolButton2 (キャンセル).
    const int ending = below(10);
    const char* button = ending < 6 ? "ToolButton1" : ending < 8 ? "ToolButton5" : "ToolButton2";
    line_ = QStringLiteral("『%1』 %2 %3 %4 %5 %6 %7")
                .arg(shown(fields[0]), shown(fields[1]), shown(fields[2]), shown(fields[3]),
                     shown(fields[4]), shown(fields[5]),
                     ending < 6   ? QStringLiteral("決定")
                     : ending < 8 ? QStringLiteral("連続登録")
                                  : QStringLiteral("キャンセル"));
    // Checked before the click, because after a successful save the new title would count as taken
    // too.
    const bool taken = titleTaken(title);
    clickTool(button);
    // Both 決定 and 連続登録 store the entry. The model appends today as the registration day and an
    // empty update day, so the entry has all eight fields.
    if (ending < 8 && !taken) {
        Entry entry{nextId_++, fields};
        entry.fields << today << QByteArray();
        mine_.push_back(entry);
    }
    // 連続登録 leaves the editor open for another entry, so キャンセル closes it. An editor still showing
    // after that is a failure.
    if (editor->isVisible())
        clickTool("ToolButton2");
    if (editor->isVisible())
        fail(QStringLiteral("walk"), QStringLiteral("the editor stayed open after キャンセル"));
}

void Walker::changeEntry()
{
    if (mine_.empty())
        return;
    const int row = below(int(mine_.size()));
    if (!clickRow(row))
        return;
    main()->action(QStringLiteral("change1"))->trigger();
    TEditing* editor = run_->windows().editing;
    if (!editor->isVisible() || editor->isNewMode())
        return fail(QStringLiteral("walk"), QStringLiteral("the editor did not open to change"));
    // A copy is edited so that a cancelled change leaves mine_[row] as it was.
    Entry changed = mine_[row];
    changed.fields[2] = "c" + QByteArray::number(rng_() % 100000);
    // Index 7 is the update day, which a saved change sets to today.
    changed.fields[7] = today;
    typeInto(editor->passwordEdit(), shown(changed.fields[2]));
    const bool rename = chance(25);
    if (rename) {
        changed.fields[0] = freshTitle();
        // A renamed entry takes a new identity, because the program matches entries by title.
        changed.id = nextId_++;
        typeInto(editor->titleEdit(), shown(changed.fields[0]));
    }
    const bool confirm = chance(75);
    // The old title is shown from mine_[row], since changed may already hold the new one.
    line_ = QStringLiteral("row %1 『%2』 password %3%4 %5")
                .arg(row)
                .arg(shown(mine_[row].title()), shown(changed.fields[2]),
                     rename ? QStringLiteral(" renamed 『%1』").arg(shown(changed.fields[0]))
                            : QString(),
                     confirm ? QStringLiteral("決定") : QStringLiteral("キャンセル"));
    clickTool(confirm ? "ToolButton1" : "ToolButton2");
    if (confirm)
        mine_[row] = changed;
    if (editor->isVisible())
        fail(QStringLiteral("walk"), QStringLiteral("the editor stayed open"));
}

void Walker::deleteEntry()
{
    if (mine_.empty())
        return;
    const int row = below(int(mine_.size()));
    if (!clickRow(row))
        return;
    line_ = QStringLiteral("row %1 『%2』").arg(row).arg(shown(mine_[row].title()));
    // The box count is taken before Del, so only a box that Del itself adds can pass the check
    // below.
    const qsizetype before = boxes_.size();
    QTest::keyClick(main()->titleList(), Qt::Key_Delete);
    const QString question = QStringLiteral("confirm: 『%1』を削除してもよろしいですか？")
                                 .arg(shown(mine_[row].title()));
    // This question's own answer: a step may have asked about the title before.
    if (boxes_.size() == before || !boxes_.last().startsWith(question))
        return fail(QStringLiteral("walk"), QStringLiteral("Del asked nothing"));
    // Only a はい answer deletes. Any other answer leaves the model unchanged.
    if (boxes_.last().endsWith(QStringLiteral(" → はい")))
        mine_.erase(mine_.begin() + row);
}

void Walker::moveEntry()
{
    if (mine_.empty())
        return;
    const int row = below(int(mine_.size()));
    const bool up = chance(50);
    if (!clickRow(row))
        return;
    line_ = QStringLiteral("row %1 %2")
                .arg(row)
                .arg(up ? QStringLiteral("up") : QStringLiteral("down"));
    QTest::keyClick(main()->titleList(), up ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
    // At either end there is no neighbour to swap with, and the model stays as it is. For example,
    // row 0 moved up gives other = -1.
    const int other = up ? row - 1 : row + 1;
    if (other >= 0 && other < int(mine_.size()))
        std::swap(mine_[row], mine_[other]);
}

void Walker::search()
{
    // The search text is the first 1 to 3 characters of a random title word, since below(3) adds
    // 0, 1 or 2.
    typedSearch_ = pick(titleWords).left(1 + below(3));
    line_ = typedSearch_;
    main()->action(QStringLiteral("Search1"))->trigger();
}

void Walker::reload()
{
    main()->action(QStringLiteral("N4"))->trigger();
    // Any confirm box in boxes_ answered with はい counts as a reload that went ahead.
    if (std::any_of(boxes_.begin(), boxes_.end(), [](const QString& box) {
            return box.startsWith(QStringLiteral("confirm: ")) && box.endsWith(u"はい");
        })) {
        // The data file read again, as it is now: what arrived since comes
        // in; the input defaults in use stay.
        programReadsDataFile();
        // The model takes the list and start-up password that are now on disk.
        mine_ = disk_;
        minePassword_ = diskPassword_;
        changedSinceStart_ = true; // the journal holds the list read again
    }
}

void Walker::discardAll()
{
    main()->action(QStringLiteral("alldelete1"))->trigger();
    // Only the completion message proves the discard ran. A refused confirmation leaves mine_ as
    // it is.
    if (boxes_.contains(QStringLiteral("message: データはすべて破棄されました。"))) {
        mine_.clear();
        changedSinceStart_ = true; // journalled even when the list was empty already
    }
}

void Walker::copyPassword()
{
    if (mine_.empty())
        return;
    const int row = below(int(mine_.size()));
    if (!clickRow(row))
        return;
    main()->action(QStringLiteral("PasswordCopy1"))->trigger();
    // Index 2 is the password, and the clipboard fake must hold exactly its shown text.
    lastCopy_ = shown(mine_[row].fields[2]);
    line_ = QStringLiteral("row %1 『%2』").arg(row).arg(shown(mine_[row].title()));
    if (run_->fakes.clipboard.text() != lastCopy_)
        fail(QStringLiteral("copy"), QStringLiteral("the clipboard holds 「%1」, not 「%2」")
                                         .arg(run_->fakes.clipboard.text(), lastCopy_));
}

} // namespace walk
