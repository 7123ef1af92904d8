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

void Walker::shutdown()
{
    const bool diskMoved = diskText() != readText();
    main()->close();
    if (answered(shutdownQuestion, Answer::Cancel)) {
        if (!main()->isVisible())
            fail(QStringLiteral("shutdown"), QStringLiteral("キャンセル closed the window"));
        return;
    }
    if (run_->fakes.process.endCount != 1)
        return fail(QStringLiteral("shutdown"), QStringLiteral("the program did not end"));
    end();
    journal_.reset();
    if (answered(shutdownQuestion, Answer::No))
        return;
    if (diskMoved) {
        mine_ = merged(read_, mine_, disk_, today, nextId_);
        minePassword_ = mergedPassword(readPassword_, minePassword_, diskPassword_);
        mineDefaults_ = mergedPassword(readDefaults_, mineDefaults_, diskDefaults_);
    }
    disk_ = mine_;
    diskPassword_ = minePassword_;
    diskDefaults_ = mineDefaults_;
    if (!diskEncrypted_ && encryptionOn_ && !minePassword_.isEmpty()) {
        diskEncrypted_ = true;
        const QDir data(folder_->file(QStringLiteral("data")));
        for (const QString& name : data.entryList({QStringLiteral("*.bak")}, QDir::Files))
            backupsBeforeEncryption_.insert(name);
    }
    diskEncrypted_ = encryptionOn_ && !minePassword_.isEmpty();
    checkDataFile(diskMoved);
}

void Walker::crash()
{
    if (!running())
        return;
    // What the program had counted down reaches its journal, as it would
    // within a second; then it is gone without a word.
    run_->fakes.clock.advanceSeconds(1);
    run_->program->journal().waitUntilWritten();
    if (changedSinceStart_ || journal_)
        journal_ =
            Journal{read_, mine_, readPassword_, minePassword_, readDefaults_, mineDefaults_};
    run_->fakes.dialogs.watcher = [this](const QString& box) { boxes_.append(box); };
    end();
}

void Walker::otherPc()
{
    if (diskEncrypted_ && leftOut_.contains(KnownOpen::ScrambledFileWhileEncrypted))
        return;
    List theirs = disk_;
    const int kind = below(5);
    const int row = below(int(theirs.size()));
    if (theirs.empty() || kind == 0) {
        Entry added{nextId_++,
                    {freshTitle(), "carol", "o" + QByteArray::number(rng_() % 100000), "", "c@z.jp",
                     "web", otherPcDay, ""}};
        line_ = QStringLiteral("adds 『%1』").arg(shown(added.title()));
        theirs.push_back(added);
    } else if (kind == 1) {
        theirs[row].fields[2] = "o" + QByteArray::number(rng_() % 100000);
        theirs[row].fields[7] = otherPcDay;
        line_ = QStringLiteral("changes 『%1』's password to %2")
                    .arg(shown(theirs[row].title()), shown(theirs[row].fields[2]));
    } else if (kind == 2) {
        line_ = QStringLiteral("deletes 『%1』").arg(shown(theirs[row].title()));
        theirs.erase(theirs.begin() + row);
    } else if (kind == 3 && !leftOut_.contains(KnownOpen::RepeatedTitlesFromOtherPc)) {
        Entry twin{nextId_++,
                   {theirs[row].title(), "mallory", "t" + QByteArray::number(rng_() % 100000), "",
                    "", "web", otherPcDay, ""}};
        line_ = QStringLiteral("adds a second 『%1』").arg(shown(twin.title()));
        theirs.insert(theirs.begin() + below(int(theirs.size()) + 1), twin);
    } else {
        const QByteArray before = theirs[row].title();
        // A title new there too: one the file holds is no rename.
        do
            theirs[row].fields[0] = freshTitle();
        while (std::any_of(disk_.begin(), disk_.end(), [&](const Entry& entry) {
            return titleKey(entry.title()) == titleKey(theirs[row].title());
        }));
        theirs[row].id = nextId_++;
        line_ = QStringLiteral("renames 『%1』 to 『%2』")
                    .arg(shown(before), shown(theirs[row].title()));
    }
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
    if (symlinked_ || leftOut_.contains(KnownOpen::SymlinkedDataFile))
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
