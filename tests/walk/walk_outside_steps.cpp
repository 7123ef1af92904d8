// What the world beside the program does: a sync service's conflict copies, a
// disk that fails a save, and the program started a second time.
#include "walk_support.h"
#include "walker.h"

#include "fixtures.h"
#include "write_faults.h"

#include "app/program_lock.h"
#include "platform/folder_claim.h"
#include "ui/main/main_form.h"
#include "ui/password/kidoupass_form.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <thread>

namespace walk {

using platform::Answer;

namespace {

const QString conflictCopiesQuestion =
    QStringLiteral("confirm: 同期サービスが作ったデータファイルの競合コピーがあります。");
const QString taskFileNotSaved =
    QStringLiteral("confirmDefaultNo: データファイルは保存しましたが、設定ファイル");

// A copy of unknown history merged into `mine`: nothing is deleted. A copy's
// entry is found in `mine` by its whole line first, then by its title, in
// turn where a title is there several times; found by title only, it is a
// conflict and comes in under its conflict title right after the entry it
// differs from; not found, it is added after the entry that precedes it in
// the copy (last when none does).
List mergedWithoutBase(const List& mine, const List& copy, const QByteArray& day, int& nextId)
{
    std::vector<int> match(copy.size(), -1); // the id in `mine` each copy entry is found as
    QSet<int> matched;
    for (size_t c = 0; c < copy.size(); ++c) {
        for (const Entry& entry : mine) {
            if (!matched.contains(entry.id) && entry.line() == copy[c].line()) {
                match[c] = entry.id;
                matched.insert(entry.id);
                break;
            }
        }
    }
    // A conflict title is one that neither side uses.
    QSet<QByteArray> takenKeys;
    for (const List* side : {&mine, &copy})
        for (const Entry& entry : *side)
            takenKeys.insert(titleKey(entry.title()));
    List result = mine;
    const auto positionOf = [&result](int id) {
        return int(std::find_if(result.begin(), result.end(),
                                [id](const Entry& e) { return e.id == id; }) -
                   result.begin());
    };
    int previous = -1; // the id the last copy entry is in the result as
    for (size_t c = 0; c < copy.size(); ++c) {
        if (match[c] >= 0) {
            previous = match[c];
            continue;
        }
        Entry taken = copy[c];
        int after = previous;
        for (const Entry& entry : mine) {
            if (!matched.contains(entry.id) && titleKey(entry.title()) == titleKey(taken.title())) {
                matched.insert(entry.id);
                taken.fields[0] = conflictTitle(taken.title(), day, takenKeys);
                after = entry.id;
                break;
            }
        }
        if (after != previous || std::any_of(result.begin(), result.end(),
                                             [&](const Entry& e) { return e.id == taken.id; }))
            taken.id = nextId++;
        takenKeys.insert(titleKey(taken.title()));
        result.insert(after < 0 ? result.end() : result.begin() + positionOf(after) + 1, taken);
        previous = taken.id;
    }
    return result;
}

// The steps of a save that can fail, by name.
const QList<std::pair<write_faults::Step, QString>> saveFaults{
    {write_faults::Step::Create, QStringLiteral("create")},
    {write_faults::Step::Write, QStringLiteral("write part-way")},
    {write_faults::Step::Flush, QStringLiteral("flush")},
    {write_faults::Step::Rename, QStringLiteral("rename")}};

QString copyName(int number, int style)
{
    const QString time = QStringLiteral("1010%1").arg(number % 100, 2, 10, QLatin1Char('0'));
    switch (style) {
    case 0:
        return QStringLiteral("data.sync-conflict-20240304-%1-ABCDEFG.tvl").arg(time);
    case 1:
        return QStringLiteral("data (conflicted copy 2024-03-04 %1).tvl").arg(time);
    default:
        return QStringLiteral("data (carol's conflicted copy 2024-03-04 %1).tvl").arg(time);
    }
}

} // namespace

void Walker::dropConflictCopy()
{
    // Another PC's version of the data file as it was shared, with one change
    // of its own, and now and then a start-up password of its own.
    List theirs = disk_;
    const QString change = changeOnAnotherPc(theirs, 'c');
    const QByteArray password =
        chance(70) ? diskPassword_ : "q" + QByteArray::number(rng_() % 100000);
    const QString name = copyName(++copiesMade_, below(3));
    const QByteArray bytes = scrambled(dataText(diskDefaults_, password, theirs), keyText);
    writeWorldFile(QStringLiteral("data/") + name, bytes);
    conflictCopies_.push_back(ConflictCopy{name, bytes, theirs});
    outsideFiles_.insert(name);
    line_ = QStringLiteral("「%1」 %2, start-up password 「%3」%4")
                .arg(name, change, shown(password),
                     running() ? QStringLiteral(" (while the program runs)") : QString());
}

void Walker::takeConflictCopiesAtStart()
{
    if (failure_ || !running())
        return;
    if (conflictCopies_.empty()) {
        if (asked(conflictCopiesQuestion))
            fail(QStringLiteral("conflict copies"), QStringLiteral("offered, but there are none"));
        return;
    }
    if (!asked(conflictCopiesQuestion))
        return fail(QStringLiteral("conflict copies"),
                    QStringLiteral("%1 copies in data/, not offered at the start")
                        .arg(conflictCopies_.size()));
    const QDir data(folder_->file(QStringLiteral("data")));
    if (!answered(conflictCopiesQuestion, Answer::Yes)) {
        // Declined: left where they are, to be offered again.
        for (const ConflictCopy& copy : conflictCopies_)
            if (fileBytes(data.filePath(copy.name)) != copy.bytes)
                fail(QStringLiteral("conflict copies"),
                     QStringLiteral("declined, %1 did not stay as it was").arg(copy.name));
        return;
    }
    // The copies in the order of their names; each ends as a dated backup.
    std::sort(conflictCopies_.begin(), conflictCopies_.end(),
              [](const ConflictCopy& a, const ConflictCopy& b) { return a.name < b.name; });
    QStringList backups = data.entryList({QStringLiteral("data.tvl.*.bak")}, QDir::Files);
    for (const ConflictCopy& copy : conflictCopies_) {
        if (data.exists(copy.name))
            fail(QStringLiteral("conflict copies"),
                 QStringLiteral("merged, %1 is still in data/").arg(copy.name));
        const auto backup = std::find_if(backups.begin(), backups.end(), [&](const QString& name) {
            return !outsideFiles_.contains(name) && fileBytes(data.filePath(name)) == copy.bytes;
        });
        if (backup == backups.end())
            fail(QStringLiteral("conflict copies"),
                 QStringLiteral("merged, %1 was kept as no backup").arg(copy.name));
        else
            outsideFiles_.insert(*backup);
        // Never its start-up password: the key stays this run's. A copy that
        // is the restored journal's base is its ancestor: what the journal's
        // side has not got any more stays gone.
        if (restoredBase_ != scrambled(copy.bytes, keyText))
            mine_ = mergedWithoutBase(mine_, copy.list, today, nextId_);
    }
    conflictCopies_.clear();
    changedSinceStart_ = true; // journalled even when the copies brought nothing
}

void Walker::failSave()
{
    const bool diskMoved = diskMovedSinceRead();
    if (!diskMoved && chance(20))
        return failJournalWrite();
    // The task file fails only over a data file of this run: its merge would
    // count as a change of the run (run() sees the list move), though it is saved.
    const bool dataFile = diskMoved || chance(75);
    const QString target = QFileInfo(folder_->file(dataFile ? QStringLiteral("data/data.tvl")
                                                            : QStringLiteral("data/task.tvl")))
                               .canonicalFilePath();
    const auto& [fault, faultName] = pick(saveFaults);
    const QByteArray targetBefore = fileBytes(target);
    const QByteArray dataBefore = fileBytes(folder_->file(QStringLiteral("data/data.tvl")));

    // The shutdown question is answered はい: the save is what fails.
    platform::FakeDialogs* dialogs = &run_->fakes.dialogs;
    dialogs->watcher = [this, dialogs](const QString& box) {
        if (!box.startsWith(shutdownQuestion))
            return answer(*dialogs, box);
        dialogs->queueAnswer(Answer::Yes);
        boxes_.append(box + QStringLiteral(" → はい"));
    };
    write_faults::inject(fault, below(60), target);
    main()->close();
    write_faults::clear();
    dialogs->watcher = [this, dialogs](const QString& box) { answer(*dialogs, box); };
    line_ = QStringLiteral("%1 of %2").arg(faultName, QFileInfo(target).fileName());
    // What arrived is merged in (or declined) before the write.
    takeArrival(diskMoved);

    if (asked(encryptedSaveWithoutPassword)) {
        // Refused before anything was written: no start-up password to encrypt with.
        line_ += QStringLiteral(", refused first for want of a start-up password");
        return afterFailedDataSave(diskMoved);
    }
    const QString fileName = QFileInfo(target).fileName();
    const bool told = std::any_of(boxes_.begin(), boxes_.end(), [&](const QString& box) {
        return box.startsWith(QStringLiteral("error: ")) && box.contains(fileName);
    });
    if (!told)
        fail(QStringLiteral("a failed save is told"),
             QStringLiteral("no error box names %1").arg(fileName));
    const QString question = dataFile ? dataFileNotSaved : taskFileNotSaved;
    if (!asked(question))
        fail(QStringLiteral("a failed save is told"),
             QStringLiteral("not asked whether to end without saving"));
    if (fileBytes(target) != targetBefore)
        fail(QStringLiteral("a failed save keeps the old file"),
             QStringLiteral("%1 changed").arg(fileName));
    // Beside the file written: the link's target for a linked data file.
    QDirIterator files(QFileInfo(target).absolutePath(), QDir::Files | QDir::Hidden);
    while (files.hasNext())
        if (files.next().contains(QLatin1Char('.') + fileName + QStringLiteral(".saving-")))
            fail(QStringLiteral("a failed save leaves no temporary file"), files.fileName());
    if (failure_)
        return;

    if (dataFile) {
        if (fileBytes(folder_->file(QStringLiteral("data/data.tvl"))) != dataBefore)
            return fail(QStringLiteral("a failed save keeps the old file"),
                        QStringLiteral("data.tvl changed"));
        return afterFailedDataSave(diskMoved);
    }
    const bool ended = answered(question, Answer::Yes);
    if (!stillOpenAsAnswered(ended))
        return;
    // The data file was written before the task file failed.
    modelDataFileSaved(false);
    programReadsDataFile();
    changedSinceStart_ = false;
    if (ended)
        end();
}

bool Walker::stillOpenAsAnswered(bool ended)
{
    if (ended != (run_->fakes.process.endCount == 1))
        fail(QStringLiteral("a failed save keeps the program open"),
             ended ? QStringLiteral("はい to ending without saving did not end")
                   : QStringLiteral("the program ended though いいえ keeps it open"));
    else if (!ended && !main()->isVisible())
        fail(QStringLiteral("a failed save keeps the program open"),
             QStringLiteral("the main window is gone"));
    return !failure_;
}

void Walker::afterFailedDataSave(bool diskMoved)
{
    const bool ended = answered(dataFileNotSaved, Answer::Yes);
    if (!stillOpenAsAnswered(ended))
        return;
    // A merge before the failed write placed what came in where the program
    // chose.
    if (diskMoved)
        orderUnknown_ = true;
    if (!ended)
        return;
    // Ending after a failed save keeps the journal, with the newest changes
    // in the merge's order, read before the program goes.
    if (orderUnknown_ && adoptMergedLines(programLines()))
        orderUnknown_ = false;
    passTime(1);
    run_->program->journal().waitUntilWritten();
    leaveJournal();
    end();
}

void Walker::failJournalWrite()
{
    const QString host = platform::FolderClaim::hostTagFor(QSysInfo::machineHostName());
    const QString journal =
        folder_->file(QStringLiteral("data/data.tvl")) +
        (host.isEmpty() ? QStringLiteral(".unsaved") : QStringLiteral(".%1.unsaved").arg(host));
    // What the journal holds before: the run's changes so far, written.
    passTime(1);
    run_->program->journal().waitUntilWritten();
    QCoreApplication::processEvents();
    // Written in this run at the last change, or the one the start left.
    const bool writtenThisRun = changedSinceStart_;
    const List mineBefore = mine_;
    const QByteArray passwordBefore = minePassword_;
    const QByteArray journalBefore = fileBytes(journal);

    const auto& [fault, faultName] = pick(saveFaults);
    write_faults::inject(fault, below(60), journal);
    deleteEntry();
    const QString deleted = line_;
    passTime(1);
    run_->program->journal().waitUntilWritten();
    QCoreApplication::processEvents();
    write_faults::clear();
    line_ = QStringLiteral("%1 of the journal, at the delete of %2, then a crash")
                .arg(faultName, deleted);

    const bool changed = mine_.size() != mineBefore.size();
    const QString name = QFileInfo(journal).fileName();
    const bool told = std::any_of(boxes_.begin(), boxes_.end(), [&](const QString& box) {
        return box.startsWith(QStringLiteral("error: ")) && box.contains(name) &&
               box.contains(QStringLiteral("保存されていない変更を記録できませんでした"));
    });
    if (changed != told)
        return fail(QStringLiteral("a failed save is told"),
                    changed ? QStringLiteral("the journal's failed write was not told")
                            : QStringLiteral("a journal error without a change"));
    if (fileBytes(journal) != journalBefore)
        return fail(QStringLiteral("a failed save keeps the old file"),
                    QStringLiteral("%1 changed").arg(name));
    if (!main()->isVisible())
        return fail(QStringLiteral("a failed save keeps the program open"),
                    QStringLiteral("the main window is gone"));
    // A crash now finds the journal as it was before the delete.
    if (writtenThisRun)
        journal_ =
            Journal{read_, mineBefore, readPassword_, passwordBefore, readDefaults_, mineDefaults_};
    run_->fakes.dialogs.watcher = [this](const QString& box) { boxes_.append(box); };
    end();
}

void Walker::startAgain()
{
    // The folder claimed as the program's entry claims it, for as long as
    // this run's main window lives.
    const QString data = folder_->file(QStringLiteral("data"));
    auto* claim = main()->findChild<platform::FolderClaim*>();
    if (!claim) {
        claim = new platform::FolderClaim(data);
        if (claim->take() != platform::FolderClaim::Outcome::Taken) {
            delete claim;
            return fail(QStringLiteral("walk"), QStringLiteral("the folder cannot be claimed"));
        }
        claim->setParent(main());
        QObject::connect(claim, &platform::FolderClaim::showRequested, &run_->program->lock(),
                         &ProgramLock::bringToFront);
    }
    const bool copyFirst = chance(40);
    QString copied;
    if (copyFirst) {
        copyPassword();
        copied = line_;
    }
    const bool lock = !minePassword_.isEmpty() && chance(50);
    if (lock) {
        QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        if (!run_->program->lock().isLocked())
            return fail(QStringLiteral("lock"), QStringLiteral("Ctrl+Shift+L did not lock"));
    }
    // Another program's window is in front when the second start comes.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("another program"));
    elsewhere.show();
    elsewhere.activateWindow();
    if (!QTest::qWaitForWindowActive(&elsewhere))
        return fail(QStringLiteral("walk"),
                    QStringLiteral("another window did not come to the front"));

    platform::FolderClaim second(data);
    if (second.take() != platform::FolderClaim::Outcome::HeldByAnother)
        return fail(QStringLiteral("one program per folder"),
                    QStringLiteral("a second start was let in beside the running one"));
    QSignalSpy requests(claim, &platform::FolderClaim::showRequested);
    // The second program asks from its own process; a thread stands in for it.
    std::thread asking([data] { platform::FolderClaim(data).askHolderToShow(); });
    const bool heard = QTest::qWaitFor([&] { return requests.size() > 0; }, 5000);
    asking.join();
    elsewhere.hide();
    line_ = QStringLiteral("%1%2").arg(
        lock ? QStringLiteral("while locked") : QStringLiteral("while unlocked"),
        copyFirst ? QStringLiteral(", the password of %1 copied before").arg(copied) : QString());
    if (!heard)
        return fail(QStringLiteral("a second start reaches the program"),
                    QStringLiteral("the request to come to the front never arrived"));
    QCoreApplication::processEvents();
    QWidget* front = lock ? static_cast<QWidget*>(run_->windows().kidoupass) : main();
    if (QApplication::activeWindow() != front)
        fail(QStringLiteral("a second start brings the program to the front"),
             QStringLiteral("the active window is %1, not %2")
                 .arg(QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle()
                                                   : QStringLiteral("none"),
                      front->windowTitle()));
    if (!lock)
        return;
    checkLocked();
    typeLogin(minePassword_);
    if (run_->program->lock().isLocked())
        fail(QStringLiteral("unlock"), QStringLiteral("the right password did not unlock"));
}

} // namespace walk
