#include "walk_support.h"
#include "walker.h"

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

void Walker::shutdown()
{
    const bool diskMoved = diskMovedSinceRead();
    const QByteArray fileBefore = fileBytes(folder_->file(QStringLiteral("data/data.tvl")));
    main()->close();
    if (answered(shutdownQuestion, Answer::Cancel)) {
        if (!main()->isVisible())
            fail(QStringLiteral("shutdown"), QStringLiteral("キャンセル closed the window"));
        return;
    }
    if (answered(shutdownQuestion, Answer::No)) {
        if (run_->fakes.process.endCount != 1)
            return fail(QStringLiteral("shutdown"), QStringLiteral("the program did not end"));
        end();
        journal_.reset();
        return;
    }
    takeArrival(diskMoved);
    if (options_.encryption && minePassword_.isEmpty())
        return refusedSave(fileBefore, diskMoved);
    if (run_->fakes.process.endCount != 1)
        return fail(QStringLiteral("shutdown"), QStringLiteral("the program did not end"));
    // The merge placed what came in where the program chose; the file, which
    // may be encrypted, is written in the list's order.
    if (diskMoved)
        adoptMergedLines(programLines());
    end();
    modelDataFileSaved(diskMoved);
}

void Walker::modelDataFileSaved(bool merged)
{
    journal_.reset();
    disk_ = mine_;
    diskPassword_ = minePassword_;
    diskDefaults_ = mineDefaults_;
    if (!diskEncrypted_ && options_.encryption) {
        const QDir data(folder_->file(QStringLiteral("data")));
        for (const QString& name : data.entryList({QStringLiteral("*.bak")}, QDir::Files))
            backupsBeforeEncryption_.insert(name);
    }
    diskEncrypted_ = options_.encryption;
    checkDataFile(merged);
}

void Walker::takeArrival(bool diskMoved)
{
    // Another PC's saves arrive scrambled: while encryption is on, the user
    // is asked whether to merge one, and its start-up password never comes.
    const bool askedToMerge = asked(unencryptedArrivalQuestion);
    if (askedToMerge != (diskMoved && (options_.encryption || readEncrypted_)))
        fail(QStringLiteral("encrypted stays encrypted"),
             askedToMerge ? QStringLiteral("asked about an unencrypted arrival with encryption off")
                          : QStringLiteral("an unencrypted arrival merged without a question"));
    if (!diskMoved)
        return;
    // What arrived is taken into the list before the save; declined, it
    // stays a backup. Either way it is the base from now on.
    if (!askedToMerge || answered(unencryptedArrivalQuestion, Answer::Yes)) {
        mine_ = merged(read_, mine_, disk_, today, nextId_);
        mineDefaults_ = mergedPassword(readDefaults_, mineDefaults_, diskDefaults_);
    }
    if (!askedToMerge)
        minePassword_ = mergedPassword(readPassword_, minePassword_, diskPassword_);
    read_ = disk_;
    readPassword_ = diskPassword_;
    readDefaults_ = diskDefaults_;
    // The program still counts the file it last read or wrote as encrypted.
    knownEncrypted_ = diskEncrypted_;
    changedSinceStart_ = true; // the journal's base moved
}

bool Walker::diskMovedSinceRead() const
{
    // Any write of another PC moves the file: its text, or its encryption.
    return diskText() != readText() || diskEncrypted_ != knownEncrypted_;
}

void Walker::refusedSave(const QByteArray& fileBefore, bool diskMoved)
{
    // Encryption on and no start-up password: the scrambled form is never
    // written in its place.
    if (!asked(encryptedSaveWithoutPassword))
        fail(QStringLiteral("encrypted stays encrypted"),
             QStringLiteral("no message that the save needs a start-up password"));
    if (fileBytes(folder_->file(QStringLiteral("data/data.tvl"))) != fileBefore)
        fail(QStringLiteral("a failed save changes nothing"),
             QStringLiteral("the data file changed"));
    afterFailedDataSave(diskMoved);
}

void Walker::leaveJournal()
{
    // The journal is written at every change of the data text; without one
    // since the start, it is the one the start left (none, or a restored one).
    if (changedSinceStart_)
        journal_ =
            Journal{read_, mine_, readPassword_, minePassword_, readDefaults_, mineDefaults_};
}

void Walker::crash()
{
    if (!running())
        return;
    // What the program had counted down reaches its journal, as it would
    // within a second; then it is gone without a word.
    passTime(1);
    run_->program->journal().waitUntilWritten();
    leaveJournal();
    run_->fakes.dialogs.watcher = [this](const QString& box) { boxes_.append(box); };
    end();
}

QString Walker::changeOnAnotherPc(List& theirs, char mark)
{
    const auto password = [&](char letter) {
        return QByteArray(1, letter) + QByteArray::number(rng_() % 100000);
    };
    const int kind = below(5);
    const int row = below(int(theirs.size()));
    if (theirs.empty() || kind == 0) {
        Entry added{
            nextId_++,
            {freshTitle(theirs), "carol", password(mark), "", "c@z.jp", "web", otherPcDay, ""}};
        theirs.insert(theirs.begin() + below(int(theirs.size()) + 1), added);
        return QStringLiteral("adds 『%1』").arg(shown(added.title()));
    }
    if (kind == 1) {
        theirs[row].fields[2] = password(mark);
        theirs[row].fields[7] = otherPcDay;
        return QStringLiteral("changes 『%1』's password to %2")
            .arg(shown(theirs[row].title()), shown(theirs[row].fields[2]));
    }
    if (kind == 2) {
        const QString line = QStringLiteral("deletes 『%1』").arg(shown(theirs[row].title()));
        theirs.erase(theirs.begin() + row);
        return line;
    }
    if (kind == 3) {
        Entry twin{nextId_++,
                   {theirs[row].title(), "mallory", password(mark == 'o' ? 't' : 'd'), "", "",
                    "web", otherPcDay, ""}};
        theirs.insert(theirs.begin() + below(int(theirs.size()) + 1), twin);
        return QStringLiteral("adds a second 『%1』").arg(shown(twin.title()));
    }
    const QByteArray before = theirs[row].title();
    theirs[row].fields[0] = freshTitle(theirs);
    theirs[row].id = nextId_++;
    return QStringLiteral("renames 『%1』 to 『%2』")
        .arg(shown(before), shown(theirs[row].title()));
}

void Walker::otherPc()
{
    List theirs = disk_;
    line_ = changeOnAnotherPc(theirs, 'o');
    disk_ = theirs;
    if (chance(15)) {
        // That PC's user changed the input defaults too.
        diskDefaults_ = "oL" + QByteArray::number(below(100)) + ",oP,c@z.jp,web";
        line_ += QStringLiteral(", input defaults 「%1」").arg(shown(diskDefaults_));
    }
    writeWorldFile(QStringLiteral("data/data.tvl"), scrambled(diskText(), keyText));
    diskEncrypted_ = false;
}

void Walker::symlink()
{
    if (symlinked_)
        return;
    const QString synced = folder_->file(QStringLiteral("synced"));
    QDir().mkpath(synced);
    const QString target = synced + QStringLiteral("/data.tvl");
    const QString link = folder_->file(QStringLiteral("data/data.tvl"));
    if (!QFile::rename(link, target) || !QFile::link(target, link))
        return fail(QStringLiteral("walk"), QStringLiteral("cannot make the link"));
    symlinked_ = true;
    line_ = QStringLiteral("data/data.tvl → synced/data.tvl");
}

} // namespace walk
