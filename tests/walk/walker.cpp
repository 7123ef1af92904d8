/*
 * Drives the program through a walk of random steps while a model of the world follows along.
 * disk_ is the data file as written, read_ is what the running program last read, and mine_ is
 * what it should show; each has its own password, input defaults and encryption flag. run() starts
 * the program whenever a step needs it running, hands each step to doStep(), then calls
 * checkAfterStep(), which compares the program's list, clipboard and files against the model. Fake
 * dialogs are answered by answer() and logged in boxes_, which answered() and asked() later
 * search. Every walk closes with a start and a saving shutdown, and the first failure stops it
 * with the step log attached.
 */
#include "walker.h"
#include "walk_support.h"

#include "fixtures.h"

#include "app/program.h"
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

// The program run is torn down before takeDialogProblems() runs, the same order end() keeps.
Walker::~Walker()
{
    run_.reset();
    takeDialogProblems();
}

// Dereferences run_, so it may only be called while a program run exists.
TMainForm* Walker::main() const
{
    return run_->windows().mainForm;
}

// Builds the starting world. The data folder is closed to all but its owner, and disk_ gets four
// entries and the input defaults. A task file is written, and the data file is written from disk_
// in its scrambled, unencrypted form.
void Walker::prepareFolder()
{
    folder_ = std::make_unique<WorkFolder>();
    QDir().mkpath(folder_->file(QStringLiteral("data")));
    QFile::setPermissions(folder_->file(QStringLiteral("data")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* title : {"Google", "Amazon", "GitHub"}) {
        // The braced list is evaluated left to right, so the id takes nextId_ before the increment
        // and the password after it. With nextId_ at 1, Google gets id 1 and password pw2, and
        // Amazon gets id 2 and pw3.
        Entry entry{nextId_++,
                    {title, "alice", "pw" + QByteArray::number(nextId_), "https://example.com/",
                     "a@x.jp", "web", "2024/01/02", ""}};
        disk_.push_back(entry);
    }
    // The bank entry has a Shift-JIS title and a second date, unlike the three web entries.
    disk_.push_back(Entry{nextId_++,
                          {*sjisOf(QStringLiteral("銀行")), "bob", "pwBank", "", "bob@y.jp", "bank",
                           "2024/01/02", "2024/02/01"}});
    diskDefaults_ = defaultsLine;
    writeWorldFile(QStringLiteral("data/task.tvl"), laterRunTaskFile());
    writeWorldFile(QStringLiteral("data/data.tvl"), scrambled(diskText(), keyText));
}

// Every byte string written here is kept in outsideBytes_, so checkNoSecretsIn() passes over any
// file holding exactly these bytes.
void Walker::writeWorldFile(const QString& relative, const QByteArray& bytes)
{
    // As a sync service brings it: the whole file at once, private as it was.
    QFile out(folder_->file(relative));
    // On an open failure nothing is recorded in outsideBytes_, and the walk fails under walk.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("walk"), QStringLiteral("cannot write ") + relative);
        return;
    }
    out.write(bytes);
    out.close();
    outsideBytes_.insert(bytes);
    // Permissions go on the canonical path: when data/data.tvl is a link, its target under synced/
    // is the file checkFiles() judges.
    QFile::setPermissions(QFileInfo(out.fileName()).canonicalFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner);
}

// Queues the fake dialogs' answer to one box, choosing by the text before the first ': ', and logs
// the box together with the answer given.
void Walker::answer(platform::FakeDialogs& dialogs, const QString& box)
{
    const QString kind = box.section(QStringLiteral(": "), 0, 0);
    QString given;
    if (kind == u"confirm" || kind == u"confirmDefaultNo" || kind == u"confirmWithCancel") {
        // For confirmWithCancel the draws give Cancel 25 %, Yes 0.75 × 0.6 = 45 % and No 30 %. The
        // plain confirms give Yes 60 % and No 40 %.
        Answer answer = chance(60) ? Answer::Yes : Answer::No;
        if (kind == u"confirmWithCancel" && chance(25))
            answer = Answer::Cancel;
        dialogs.queueAnswer(answer);
        given = answerName(answer);
    } else if (kind == u"password") {
        // The journal sealed under a password changed before the crash.
        if (journal_ && chance(85)) {
            // The password offered is the one the model's journal holds as minePassword. With no
            // journal, or in 15 % of cases, the box is cancelled, which start() accepts as the
            // reason a restore question never came.
            dialogs.queueText(shown(journal_->minePassword));
            given = QStringLiteral("「%1」").arg(shown(journal_->minePassword));
        } else {
            dialogs.queueCancel();
            given = QStringLiteral("キャンセル");
        }
    } else if (kind == u"input") {
        // The input box is answered with typedSearch_ as it stands at that moment.
        dialogs.queueText(typedSearch_);
        given = typedSearch_;
    } else if (kind == u"open" || kind == u"save") {
        // chooserPath_ answers a single chooser and is then cleared, so a second open or save box
        // in the same step is cancelled.
        if (chooserPath_.isEmpty()) {
            dialogs.queueCancel();
            given = QStringLiteral("キャンセル");
        } else {
            dialogs.queueText(chooserPath_);
            given = QFileInfo(chooserPath_).fileName();
            chooserPath_.clear();
        }
    }
    // Boxes of any other kind get nothing queued and are logged exactly as they came.
    boxes_.append(given.isEmpty() ? box : box + QStringLiteral(" → ") + given);
}

// The answer must end the logged line, in the ' → name' form that answer() and the closing
// shutdown's watcher both write.
bool Walker::answered(const QString& box, Answer answer) const
{
    // A question is known by its start: some add a note below.
    const QString given = QStringLiteral(" → ") + answerName(answer);
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const QString& seen) {
        return seen.startsWith(box) && seen.endsWith(given);
    });
}

// True if the box was shown at all in the current step, whatever the answer; run() and
// startLogged() clear boxes_ between steps.
bool Walker::asked(const QString& box) const
{
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [&](const QString& seen) { return seen.startsWith(box); });
}

// Runs the steps in order until the first failure, then the closing start and shutdown. The
// returned Failure carries the failing step's index, where steps.size() stands for the closing
// part, and every logged line.
std::optional<Failure> Walker::run(const std::vector<Step>& steps)
{
    prepareFolder();
    const bool trace = qEnvironmentVariableIntValue("WALK_TRACE") != 0;
    QStringList lines;
    for (int index = 0; index < int(steps.size()) && !failure_; ++index) {
        // Reseeding per step makes each step's random choices depend only on its own seed, not on
        // how many draws earlier steps made.
        rng_.seed(steps[index].seed);
        boxes_.clear();
        line_.clear();
        // Steps that change the world outside the program, and a crash, run with the program down.
        // Every other step first gets a logged start, and a failure in that start is charged to
        // this step.
        if (!running() && steps[index].kind != StepKind::OtherPc &&
            steps[index].kind != StepKind::Symlink && steps[index].kind != StepKind::Crash &&
            steps[index].kind != StepKind::ConflictCopy) {
            lines.append(startLogged());
            if (!failure_)
                checkAfterStep();
            if (failure_) {
                failure_->step = index;
                break;
            }
        }
        // A change to the model's text during the step moves the journal's base. leaveJournal()
        // relies on that flag when the program crashes.
        const QByteArray before = mineText();
        doStep(steps[index]);
        // A path set for this step's chooser is never left over to answer a later step's box.
        chooserPath_.clear();
        if (running() && mineText() != before)
            changedSinceStart_ = true;
        if (!failure_)
            checkAfterStep();
        QString line = stepName(steps[index].kind);
        if (!line_.isEmpty())
            line += QLatin1Char(' ') + line_;
        if (!boxes_.isEmpty())
            line += QStringLiteral(" [") + boxes_.join(QStringLiteral("; ")) + QLatin1Char(']');
        lines.append(line);
        // WALK_TRACE=1 prints every step as it is made.
        if (trace)
            std::fprintf(stderr, "%d. %s\n", index + 1, qPrintable(line));
        if (failure_)
            failure_->step = index;
    }
    if (!failure_) {
        // Every walk ends with a start and a saving shutdown, so that the
        // data file is checked against the model.
        boxes_.clear();
        // The closing part always draws from the fixed seed 0.
        rng_.seed(0);
        if (!running()) {
            lines.append(startLogged());
            if (!failure_)
                checkAfterStep();
        }
        if (!failure_) {
            // The last shutdown saves; whatever else it asks is answered as
            // any step's questions are.
            run_->fakes.dialogs.watcher = [this](const QString& box) {
                // The shutdown question and the data-file-not-saved box are both answered Yes, so
                // the program saves and ends; other boxes keep answer()'s random choice.
                if (box.startsWith(shutdownQuestion) || box.startsWith(dataFileNotSaved)) {
                    run_->fakes.dialogs.queueAnswer(Answer::Yes);
                    boxes_.append(box + QStringLiteral(" → はい"));
                } else {
                    answer(run_->fakes.dialogs, box);
                }
            };
            shutdown();
            lines.append(QStringLiteral("shutdown [") + boxes_.join(QStringLiteral("; ")) +
                         QLatin1Char(']'));
        }
        if (!failure_)
            checkAfterStep();
        if (failure_)
            failure_->step = int(steps.size());
    }
    if (failure_)
        failure_->steps = lines;
    return failure_;
}

// Mirrors the program reading the data file: the read model becomes disk_, and both encryption
// flags take the disk's value.
void Walker::programReadsDataFile()
{
    read_ = disk_;
    readPassword_ = diskPassword_;
    readDefaults_ = diskDefaults_;
    readEncrypted_ = diskEncrypted_;
    knownEncrypted_ = diskEncrypted_;
}

// Starts the program as it would be after reading the data file, and logs in when the file has a
// start-up password. It then settles the model's list against any journal a crash left.
void Walker::start()
{
    programReadsDataFile();
    restoredBase_.clear();
    // Per-run state starts fresh: the options come from the saved option file or the defaults, and
    // copy tracking and the change flag are reset.
    options_ = optionFile_.value_or(WalkOptions{});
    clearCsvTold_ = false;
    // An encrypted data file keeps the option on, whatever the option file says.
    if (diskEncrypted_)
        options_.encryption = true;
    lastCopy_.clear();
    clipboardSets_ = 0;
    changedSinceStart_ = false;
    // The hook installs the dialog watcher while the run is built, so boxes shown during start-up
    // are answered too.
    run_ = std::make_unique<ProgramRun>(*folder_, nullptr, [this](platform::FakePlatform& fakes) {
        platform::FakeDialogs* dialogs = &fakes.dialogs;
        fakes.dialogs.watcher = [this, dialogs](const QString& box) { answer(*dialogs, box); };
    });
    TMainForm* form = main();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        fail(QStringLiteral("walk"), QStringLiteral("the main window did not become active"));
    Tkidoupass* login = run_->windows().kidoupass;
    if (login->isVisible()) {
        if (diskPassword_.isEmpty())
            fail(QStringLiteral("login"), QStringLiteral("asked though the file has none"));
        // One start in five first tries a wrong password, which must leave the login window up.
        if (chance(20)) {
            typeLogin("wrong");
            boxes_.append(QStringLiteral("login 「wrong」"));
            if (!login->isVisible())
                fail(QStringLiteral("login"), QStringLiteral("a wrong password let the user in"));
        }
        typeLogin(diskPassword_);
        boxes_.append(QStringLiteral("login 「%1」").arg(shown(diskPassword_)));
        if (login->isVisible())
            fail(QStringLiteral("login"), QStringLiteral("the right password was refused"));
    } else if (!diskPassword_.isEmpty()) {
        fail(QStringLiteral("login"), QStringLiteral("no login window for a start-up password"));
    }

    // A restore question is due only when the journal's own text differs from the data file; a
    // journal equal to the file has nothing to restore.
    const bool questionDue = journal_ && dataText(journal_->mineDefaults, journal_->minePassword,
                                                  journal_->mine) != diskText();
    if (asked(restoreQuestion)) {
        if (!questionDue)
            fail(QStringLiteral("restore question"),
                 QStringLiteral("asked with no unsaved changes left (the model %1)")
                     .arg(journal_ ? QStringLiteral("holds a journal equal to the data file")
                                   : QStringLiteral("holds no journal")));
        else if (answered(restoreQuestion, Answer::Yes)) {
            // What the crashed run changed, merged with what arrived since.
            mine_ = merged(journal_->base, journal_->mine, disk_, today, nextId_);
            // Where the merge places what came from elsewhere is the program's.
            // A merged restore writes the journal again at once; a plain one
            // leaves it as it was until the next change.
            const bool mergedRestore = dataText(journal_->baseDefaults, journal_->basePassword,
                                                journal_->base) != diskText();
            // Makes checkList() take the program's order for the merged list, once.
            if (mergedRestore)
                orderUnknown_ = true;
            // A journal written without encryption while encryption is on
            // could be anyone's: it never brings the start-up password.
            const bool unsealed = answered(restoreQuestion + unsealedJournalNote, Answer::Yes);
            if (unsealed && !options_.encryption && !diskEncrypted_)
                fail(QStringLiteral("restore question"),
                     QStringLiteral("says the journal is not encrypted while encryption is off"));
            // An unsealed journal's password is ignored and the disk's is kept. Otherwise the
            // password is merged three ways like the list: the journal's base and mine against the
            // disk.
            minePassword_ = unsealed ? diskPassword_
                                     : mergedPassword(journal_->basePassword,
                                                      journal_->minePassword, diskPassword_);
            mineDefaults_ =
                mergedPassword(journal_->baseDefaults, journal_->mineDefaults, diskDefaults_);
            // A merged restore rewrites the journal, so a crash right after must leave the merged
            // journal. A plain restore keeps journal_ as it was.
            changedSinceStart_ = mergedRestore;
            restoredBase_ =
                dataText(journal_->baseDefaults, journal_->basePassword, journal_->base);
            // journal_ is kept on this path, and mine_ stays the restored list instead of becoming
            // disk_.
            return;
        }
        // Once declined, the journal is dropped and the list falls back to the disk's.
        journal_.reset();
    } else if (questionDue && !answered(journalPasswordBox, Answer::Cancel)) {
        // A cancelled journal password box excuses the missing restore question. Any other missing
        // question with changes left fails.
        fail(QStringLiteral("restore question"),
             QStringLiteral("not asked, though the crashed run left changes"));
    }
    journal_.reset();
    mine_ = disk_;
    minePassword_ = diskPassword_;
    mineDefaults_ = diskDefaults_;
}

// Starts the program, takes any conflict copies and returns the start's log line with its boxes.
// boxes_ is then cleared so those boxes are not logged again with the next step.
QString Walker::startLogged()
{
    start();
    takeConflictCopiesAtStart();
    QString line = QStringLiteral("start");
    if (!boxes_.isEmpty())
        line += QStringLiteral(" [") + boxes_.join(QStringLiteral("; ")) + QLatin1Char(']');
    boxes_.clear();
    return line;
}

void Walker::end()
{
    // Any problem the fake dialogs report fails the walk before the run is destroyed.
    const QString problems = run_->fakes.dialogs.problems();
    if (!problems.isEmpty())
        fail(QStringLiteral("every box answered"), problems);
    run_.reset();
    takeDialogProblems();
}

// Hands one step to its handler. Only Clock is handled here: it moves the fake clock and the
// walk's seconds by one more than the draw, so a draw of 29 passes 30 s.
void Walker::doStep(const Step& step)
{
    switch (step.kind) {
    case StepKind::Add:
        return addEntry();
    case StepKind::Change:
        return changeEntry();
    case StepKind::Delete:
        return deleteEntry();
    case StepKind::Move:
        return moveEntry();
    case StepKind::Search:
        return search();
    case StepKind::Reload:
        return reload();
    case StepKind::DiscardAll:
        return discardAll();
    case StepKind::Shutdown:
        return shutdown();
    case StepKind::Crash:
        return crash();
    case StepKind::OtherPc:
        return otherPc();
    case StepKind::Symlink:
        return symlink();
    case StepKind::Password:
        return changePassword();
    case StepKind::Encrypt:
        return switchEncryption();
    case StepKind::Lock:
        return lockAndUnlock();
    case StepKind::Copy:
        return copyPassword();
    case StepKind::Batch:
        return editBatchList();
    case StepKind::CsvImport:
        return importCsv();
    case StepKind::CsvExport:
        return exportCsv();
    case StepKind::ImportOther:
        return importFromOtherProgram();
    case StepKind::Defaults:
        return changeInputDefaults();
    case StepKind::ConflictCopy:
        return dropConflictCopy();
    case StepKind::SaveFails:
        return failSave();
    case StepKind::SecondStart:
        return startAgain();
    case StepKind::BatchLeftOpen:
        return workBesideBatchList();
    case StepKind::LockOverBox:
        return lockOverOpenBox();
    case StepKind::ClearTimer:
        return setClipboardClearing();
    case StepKind::Clock: {
        const int seconds = 1 + below(90);
        line_ = QString::number(seconds) + QStringLiteral(" s");
        passTime(seconds);
        return;
    }
    }
}

// Draws Shift-JIS titles with a number appended until one is free in two places. It must be free
// in mine_ as the editor compares titles, and in alsoFreeIn as titleKey() compares them.
QByteArray Walker::freshTitle(const List& alsoFreeIn)
{
    for (;;) {
        const QString word = pick(titleWords);
        const QByteArray title = *sjisOf(word) + QByteArray::number(below(40));
        const bool takenThere =
            std::any_of(alsoFreeIn.begin(), alsoFreeIn.end(), [&](const Entry& entry) {
                return titleKey(entry.title()) == titleKey(title);
            });
        if (!titleTaken(title) && !takenThere)
            return title;
    }
}

bool Walker::titleTaken(const QByteArray& title) const
{
    // The editor compares whole titles, blanks included, letter case folded.
    return std::any_of(mine_.begin(), mine_.end(), [&](const Entry& entry) {
        return entry.title().toLower() == title.toLower();
    });
}

// Scrolls the row into view and clicks its centre in the main list. If the selection did not land
// on that row, it fails the walk and returns false.
bool Walker::clickRow(int row)
{
    // A click into the window makes it the active one, as a window manager does.
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != main()) {
        main()->activateWindow();
        QCoreApplication::processEvents();
        if (!QTest::qWaitForWindowActive(main()))
            fail(QStringLiteral("walk"), QStringLiteral("the main window did not become active"));
    }
    QListView* list = main()->titleList();
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    if (main()->selectedIndex() != row) {
        fail(QStringLiteral("walk"),
             QStringLiteral("a click on row %1 selected %2").arg(row).arg(main()->selectedIndex()));
        return false;
    }
    return true;
}

// The fake clock and seconds_ move together, so checkClipboardCleared() measures time as the
// program sees it.
void Walker::passTime(int seconds)
{
    run_->fakes.clock.advanceSeconds(seconds);
    seconds_ += seconds;
}

void Walker::clickTool(const char* name)
{
    auto* button = run_->windows().editing->findChild<QToolButton*>(QLatin1String(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// While locked, only the login window may be visible, and the last copied text must be gone from
// the clipboard.
void Walker::checkLocked()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != run_->windows().kidoupass)
            fail(QStringLiteral("locked means locked"),
                 QStringLiteral("the window %1 (%2) is visible while locked")
                     .arg(window->objectName(), window->windowTitle()));
    }
    if (!run_->windows().kidoupass->isVisible())
        fail(QStringLiteral("locked means locked"), QStringLiteral("no login window"));
    if (!lastCopy_.isEmpty() && run_->fakes.clipboard.text() == lastCopy_)
        fail(QStringLiteral("locked means locked"),
             QStringLiteral("the clipboard still holds the copied 「%1」").arg(lastCopy_));
}

void Walker::checkClipboardCleared()
{
    // A copy the program made in this step (a copy command, or an entry
    // shown with its password copied) starts its count at the step's end,
    // the latest it can have started.
    const platform::FakeClipboard& clipboard = run_->fakes.clipboard;
    // A new set count means the program touched the clipboard. A blank text is taken as a clearing
    // and starts no count.
    if (clipboard.setCount() != clipboardSets_) {
        clipboardSets_ = clipboard.setCount();
        if (!clipboard.text().trimmed().isEmpty()) {
            lastCopy_ = clipboard.text();
            copiedAt_ = seconds_;
            // The delay is the one in force at the copy, so a later option change does not move
            // this copy's deadline.
            copyClearSeconds_ = options_.clearSeconds;
        }
    }
    // For example, text copied at second 100 with 30 s set is first checked at second 130. A zero
    // or negative setting means no clearing is expected.
    if (lastCopy_.isEmpty() || copyClearSeconds_ <= 0 || seconds_ - copiedAt_ < copyClearSeconds_)
        return;
    if (run_->fakes.clipboard.text() == lastCopy_)
        fail(QStringLiteral("clipboard cleared"),
             QStringLiteral(
                 "「%1」 is still on the clipboard %2 s after the copy, set to go after %3 s")
                 .arg(lastCopy_)
                 .arg(seconds_ - copiedAt_)
                 .arg(copyClearSeconds_));
}

// Fails if the file holds any current password, plain or scrambled with keyText. Files that cannot
// be opened are passed over.
void Walker::checkNoSecretsIn(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    // Another PC's file, or the program's backup of one, holds what that PC
    // wrote: not this program's to seal.
    if (outsideBytes_.contains(bytes))
        return;
    QList<QByteArray> secrets{minePassword_, diskPassword_};
    for (const List* list : {&mine_, &disk_})
        for (const Entry& entry : *list)
            secrets.append(entry.fields[2]);
    for (const QByteArray& secret : secrets) {
        // Passwords under five bytes are skipped, since such short strings can turn up in other
        // file contents.
        if (secret.size() < 5)
            continue;
        if (bytes.contains(secret) || bytes.contains(scrambled(secret, keyText)))
            return fail(QStringLiteral("encrypted stays encrypted"),
                        QStringLiteral("%1 holds the password 「%2」 %3")
                            .arg(QFileInfo(path).fileName(), shown(secret),
                                 bytes.contains(secret) ? QStringLiteral("in clear")
                                                        : QStringLiteral("scrambled")));
    }
}

// The dialog, list and clipboard checks need a running program; the files are checked either way.
void Walker::checkAfterStep()
{
    if (running()) {
        const QString problems = run_->fakes.dialogs.problems();
        if (!problems.isEmpty())
            return fail(QStringLiteral("every box answered"), problems);
        checkList();
        checkClipboardCleared();
    }
    checkFiles();
}

// Compares the titles the main list shows with mine_'s titles. A hidden main window, as when
// locked, is not checked.
void Walker::checkList()
{
    if (!main()->isVisible())
        return;
    QStringList seen;
    const QAbstractItemModel* model = main()->titleList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        seen.append(model->index(row, 0).data().toString());
    QStringList expected;
    for (const Entry& entry : mine_)
        expected.append(shown(entry.title()));
    // orderUnknown_ is one-shot: it is cleared even when the program's lines do not match the
    // model, and then the plain comparison below fails.
    if (orderUnknown_) {
        orderUnknown_ = false;
        // Where the merge placed each entry is the program's: its list gives
        // the order, whole lines apart, so that two entries of one title stay
        // told apart. What the entries are stays the model's.
        if (adoptMergedLines(programLines())) {
            expected.clear();
            for (const Entry& entry : mine_)
                expected.append(shown(entry.title()));
        }
    }
    if (seen != expected)
        fail(QStringLiteral("nothing lost, nothing back"),
             QStringLiteral("the list shows\n  %1\nthe model holds\n  %2\nwhole entries, "
                            "the program's:\n  %3\nthe model's:\n  %4")
                 .arg(seen.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")),
                      shownLines(programLines()).join(QStringLiteral("\n  ")),
                      shownLines(linesOf(mine_)).join(QStringLiteral("\n  "))));
}

// Checks the data folder and every file in it. It looks at owner-only permissions, leftover
// .saving- files after a clean end, secrets once the file is encrypted, and the data file's link.
void Walker::checkFiles()
{
    const QString data = folder_->file(QStringLiteral("data"));
    if (QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                         QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther))
        fail(QStringLiteral("files private"), QStringLiteral("data/ is open to others"));
    QDirIterator files(data, QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        // Permissions are read through the canonical path, so a linked file is judged by its
        // target.
        const QFileInfo real(file.canonicalFilePath());
        if (real.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                  QFile::WriteOther | QFile::ExeOwner))
            fail(QStringLiteral("files private"),
                 QStringLiteral("%1 is not 0600").arg(file.fileName()));
        // A temporary save file may exist only while the program is running.
        if (!running() && file.fileName().contains(QStringLiteral(".saving-")))
            fail(QStringLiteral("no temporary file after a clean end"), file.fileName());
    }
    if (diskEncrypted_) {
        // Backups kept before the data file was first encrypted stay as they were made.
        QDirIterator all(data, QDir::Files | QDir::Hidden | QDir::System);
        while (all.hasNext()) {
            const QString path = all.next();
            const QString name = QFileInfo(path).fileName();
            // The folder's lock file holds the process and the computer's
            // name and id, whose hex digits a short password may match.
            const bool lockFile = name.startsWith(QStringLiteral("tovalune.")) &&
                                  name.endsWith(QStringLiteral(".lock"));
            if (!backupsBeforeEncryption_.contains(name) && !outsideFiles_.contains(name) &&
                !lockFile)
                checkNoSecretsIn(path);
        }
    }
    if (symlinked_ && !QFileInfo(folder_->file(QStringLiteral("data/data.tvl"))).isSymLink())
        fail(QStringLiteral("the data file's link kept"),
             QStringLiteral("data/data.tvl is no longer a link; synced/data.tvl stopped "
                            "getting the saves"));
}

// Returns the program's entries in its own row order, one line per entry.
QList<QByteArray> Walker::programLines() const
{
    const EntryStore& entries = run_->program->vault().entries();
    QList<QByteArray> lines;
    for (int row = 0; row < entries.size(); ++row)
        lines.append(entries.line(row));
    return lines;
}

// Reorders mine_ to the program's order when both hold the same lines, duplicates counted.
// Otherwise mine_ is left as it was and false is returned.
bool Walker::adoptMergedLines(const QList<QByteArray>& lines)
{
    // Where the merge placed what came from elsewhere is the program's.
    if (sortedLines(lines) != sortedLines(linesOf(mine_)))
        return false;
    List ordered;
    List left = mine_;
    // Each line takes the first unused model entry with that line and removes it, so two identical
    // lines map to two entries. The multiset check above guarantees one is always found.
    for (const QByteArray& line : lines) {
        const auto found = std::find_if(left.begin(), left.end(),
                                        [&](const Entry& e) { return e.line() == line; });
        ordered.push_back(*found);
        left.erase(found);
    }
    mine_ = ordered;
    return true;
}

// Checks the saved data file against the model. An encrypted file is checked only by its header; a
// plain one is unscrambled and its defaults line and entry lines are compared.
void Walker::checkDataFile(bool merged)
{
    if (diskEncrypted_) {
        QFile in(folder_->file(QStringLiteral("data/data.tvl")));
        if (!in.open(QIODevice::ReadOnly) ||
            !in.read(8).startsWith(QByteArray::fromHex("F15456588220C00B")))
            fail(QStringLiteral("encrypted stays encrypted"),
                 QStringLiteral("the data file is not encrypted after a save with encryption on"));
        return; // its secrets are checked with every file
    }
    QFile in(folder_->file(QStringLiteral("data/data.tvl")));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the data file is the model"), QStringLiteral("no data file"));
    const QByteArray text = scrambled(in.readAll(), keyText);
    const auto lines = entryLinesOf(text);
    if (!lines)
        return fail(QStringLiteral("the data file is the model"),
                    QStringLiteral("not a data text"));
    // The input defaults are the text before the first CRLF.
    const QByteArray defaults = text.left(text.indexOf("\r\n"));
    if (defaults != mineDefaults_)
        fail(QStringLiteral("the data file is the model"),
             QStringLiteral("the file's input defaults are 「%1」, the model's 「%2」")
                 .arg(shown(defaults), shown(mineDefaults_)));
    const QList<QByteArray> expected = linesOf(mine_);
    // After a merge, the file's order is adopted into mine_ and then into disk_, since the order
    // is the program's. Otherwise the lines must match mine_ exactly, order included.
    const bool same = merged ? adoptMergedLines(*lines) : *lines == expected;
    if (same && merged)
        disk_ = mine_;
    if (!same)
        fail(QStringLiteral("the data file is the model"),
             QStringLiteral("the file holds\n  %1\nthe model holds\n  %2")
                 .arg(shownLines(*lines).join(QStringLiteral("\n  ")),
                      shownLines(expected).join(QStringLiteral("\n  "))));
}

} // namespace walk
