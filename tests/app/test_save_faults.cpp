// Every file the program writes, failing at every step of the atomic save:
// the old file stays byte for byte, no temporary file is left, the user reads
// the error, and the program stays open so that the save can be retried. And
// what start-up cleans up, and the modes of what the program writes.
#include "file_mode.h"
#include "fixtures.h"
#include "write_faults.h"

#include "store/files/data_file.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"
#include "ui/batch/all_edit_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

using write_faults::Step;

namespace {

// Each value names one command that writes a file; DataFile and TaskFile are both written by the
// saving shutdown, and the last three all write out.csv in the working folder.
enum class Target { DataFile, TaskFile, OptionFile, CsvExport, BatchCsvSave, ExchangeExport };

// The text of a stored data file with two entries; save() removes entry 0, so the saved data file
// always differs from this one.
const QByteArray storedText = "dLogin,dPass,dMail,dGenre\r\n"
                              "\r\n"
                              "one,l1,p1,u1,m1,g1,2024/01/02,\r\n"
                              "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n";
// The option command checks CheckBox2, so the option file it saves differs from these bytes, and a
// failed save is compared against all of them, the Extra section included.
const QByteArray oldOptionFile = "[CheckBox2]\r\nChecked=0\r\n\r\n[Extra]\r\nkept=1\r\n\r\n";
const QByteArray oldCsv = "an old,csv file\r\n";

// Paths are relative to the working folder; because FaultRun writes every one of them beforehand,
// each command replaces an existing file. The trailing return only covers a value outside the
// enumeration.
QString relativePath(Target target)
{
    switch (target) {
    case Target::DataFile:
        return QStringLiteral("data/data.tvl");
    case Target::TaskFile:
        return QStringLiteral("data/task.tvl");
    case Target::OptionFile:
        return QStringLiteral("data/option.tvl");
    case Target::CsvExport:
    case Target::BatchCsvSave:
    case Target::ExchangeExport:
        return QStringLiteral("out.csv");
    }
    return {};
}

// A later run over two entries, with every file the program writes present.
struct FaultRun {
    // ProgramRun is made last, so the program starts on a folder already holding all four files,
    // with bytes the tests can compare against.
    FaultRun()
    {
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        folder.write(QStringLiteral("data/option.tvl"), oldOptionFile);
        folder.write(QStringLiteral("out.csv"), oldCsv);
        run = std::make_unique<ProgramRun>(folder);
    }

    TMainForm& main() { return *run->windows().mainForm; }
    platform::FakeDialogs& dialogs() { return run->fakes.dialogs; }

    // Runs the command that writes `target`, with a change that makes the new
    // content differ from the old. When the shutdown save is to fail, the
    // question that follows is answered by staying open.
    void save(Target target, bool failing = false)
    {
        // Removing an entry and moving the window change the data file and the task file. The
        // first Yes answers the shutdown's question to save; when failing, No answers the question
        // whether to end anyway after the error, so close() returns false and closed records it.
        switch (target) {
        case Target::DataFile:
        case Target::TaskFile:
            run->vault().entries().remove(0);
            main().move(10, 20);
            dialogs().queueAnswer(platform::Answer::Yes);
            if (failing)
                dialogs().queueAnswer(platform::Answer::No);
            closed = main().close();
            return;
        case Target::OptionFile: {
            TOption* window = run->windows().option;
            // The window is opened only when hidden, because after a failed save it is expected to
            // still be visible and the retry reuses it.
            if (!window->isVisible())
                main().action(QStringLiteral("option1"))->trigger();
            window->findChild<QAbstractButton*>(QStringLiteral("CheckBox2"))->setChecked(true);
            // The confirming button is found by its text, and every tool button with that text is
            // clicked.
            for (QToolButton* button : window->findChildren<QToolButton*>()) {
                if (button->text() == QStringLiteral("決定"))
                    button->click();
            }
            return;
        }
        case Target::CsvExport:
            // The queued text is the file name the save dialog returns, so the export goes to
            // out.csv.
            dialogs().queueText(folder.file(QStringLiteral("out.csv")));
            main().saveCsv();
            return;
        case Target::ExchangeExport:
            // Yes answers the question this export asks before its file name.
            dialogs().queueAnswer(platform::Answer::Yes);
            dialogs().queueText(folder.file(QStringLiteral("out.csv")));
            main().exportForOtherSoftware();
            return;
        case Target::BatchCsvSave:
            // As with the option window, the batch list stays open after a failure, so it is
            // opened only once.
            if (!run->windows().allEdit->isVisible())
                main().openBatchList();
            dialogs().queueText(folder.file(QStringLiteral("out.csv")));
            run->windows().allEdit->saveCsv();
            return;
        }
    }

    // Every file of the working folder and its data folder, with its bytes.
    QMap<QString, QByteArray> files() const
    {
        // The empty subfolder is the working folder itself; QDir::Hidden makes dot-named temporary
        // files count, and keys keep the subfolder prefix so maps from before and after compare
        // directly.
        QMap<QString, QByteArray> result;
        for (const QString& sub : {QStringLiteral(""), QStringLiteral("data/")}) {
            const QDir dir(folder.file(sub));
            for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
                result.insert(sub + name, folder.read(sub + name));
        }
        return result;
    }

    WorkFolder folder;
    std::unique_ptr<ProgramRun> run;
    bool closed = false;
};

// Gives the exact text the failing step must leave as the last dialog, with the path in native
// separators; Crash and None give an empty string.
QString errorText(const QString& path, Step step)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (step) {
    case Step::Create:
        return QStringLiteral("error: ファイル %1 を作成できません").arg(shown);
    case Step::Write:
        return QStringLiteral("error: ファイル %1 に書き込めません。(disk full)").arg(shown);
    case Step::Flush:
        return QStringLiteral("error: ファイル %1 に書き込めません。(flush failed)").arg(shown);
    case Step::Rename:
        return QStringLiteral("error: ファイル %1 に書き込めません。(rename failed)").arg(shown);
    case Step::Crash: // leaves its temporary file, so not among the failures checked here
    case Step::None:
        break;
    }
    return {};
}

} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // Runs after each row: clearing the injected fault keeps it from reaching the next row,
        // and every queued answer must have been used.
        write_faults::clear();
        CHECK_EVERY_DIALOG_ANSWERED();
    }

    // Builds 24 rows, six targets by four steps; only the write row lets 7 bytes through first, so
    // a temporary file with part of the new content exists when that failure hits.
    void failedSaveKeepsTheOldFileAndTheProgramOpen_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Step>("step");
        QTest::addColumn<qint64>("bytesBeforeFailure");
        const QList<std::pair<const char*, Target>> targets{
            {"data file", Target::DataFile},
            {"task file", Target::TaskFile},
            {"option file", Target::OptionFile},
            {"CSV export", Target::CsvExport},
            {"batch CSV save", Target::BatchCsvSave},
            {"export for other programs", Target::ExchangeExport}};
        for (const auto& [name, target] : targets) {
            QTest::addRow("%s: create", name) << target << Step::Create << qint64(0);
            QTest::addRow("%s: write part-way", name) << target << Step::Write << qint64(7);
            QTest::addRow("%s: flush", name) << target << Step::Flush << qint64(0);
            QTest::addRow("%s: rename", name) << target << Step::Rename << qint64(0);
        }
    }
    void failedSaveKeepsTheOldFileAndTheProgramOpen()
    {
        QFETCH(Target, target);
        QFETCH(Step, step);
        QFETCH(qint64, bytesBeforeFailure);
        FaultRun run;
        const QString relative = relativePath(target);
        const QString path = run.folder.file(relative);
        // Taken before the fault is armed, so any file the failing save leaves behind shows up in
        // the final comparison.
        const QMap<QString, QByteArray> before = run.files();

        // No error box appears under the wait cursor of the work it reports.
        QStringList boxesUnderWaitCursor;
        // Called for each dialog shown; it records the dialog if an override cursor is active at
        // that moment.
        run.dialogs().watcher = [&](const QString& box) {
            if (QApplication::overrideCursor())
                boxesUnderWaitCursor.append(box);
        };
        // Arms the chosen step to fail for path only, so other files the same command writes are
        // still saved.
        write_faults::inject(step, bytesBeforeFailure, path);
        run.save(target, true);
        QCOMPARE(boxesUnderWaitCursor, QStringList());
        QVERIFY(!QApplication::overrideCursor());

        QCOMPARE(run.folder.read(relative), before.value(relative));
        QStringList shown = run.dialogs().shown();
        // The shutdown's last dialog is the question whether to end anyway; takeLast removes it so
        // the error becomes the last one shown.
        if (target == Target::DataFile || target == Target::TaskFile) // asked whether to end anyway
            QVERIFY(shown.takeLast().startsWith(QStringLiteral("confirmDefaultNo: ")));
        QCOMPARE(shown.last(), errorText(path, step));
        QVERIFY(!run.closed);
        // The fake process never ended, so the program is still running for the retry.
        QCOMPARE(run.run->fakes.process.endCount, 0);
        // Nothing else appeared beside it: no temporary file, no backup.
        QMap<QString, QByteArray> after = run.files();
        // A failing task file save still wrote the data file before it, so its new bytes are taken
        // back out of the comparison; any other difference still fails.
        if (target == Target::TaskFile) // the data file before it was written
            after.insert(QStringLiteral("data/data.tvl"), before.value("data/data.tvl"));
        QCOMPARE(after, before);
        if (target == Target::OptionFile)
            QVERIFY(run.run->windows().option->isVisible());
        if (target == Target::BatchCsvSave)
            QVERIFY(run.run->windows().allEdit->isVisible());

        // The same command succeeds once the fault is gone.
        write_faults::clear();
        run.dialogs().clearShown();
        run.save(target);
        QVERIFY(run.folder.read(relative) != before.value(relative));
        // Only the dialogs shown since clearShown count, so the error from the failed attempt is
        // not seen here.
        QVERIFY(!run.dialogs().shown().join('\n').contains(QStringLiteral("error:")));
    }

    void startUpRemovesOnlyTheTemporaryFilesOfKilledSaves()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        const QByteArray dataFile = folder.read(QStringLiteral("data/data.tvl"));
        // The stale names are hidden, built from one of the program's file names, ".saving-" and
        // six characters; each kept name changes one part: no leading dot, another suffix, three
        // or seven characters, or a base name the program does not write.
        const QStringList stale{QStringLiteral(".data.tvl.saving-AtTysB"),
                                QStringLiteral(".task.tvl.saving-x1Y2z3"),
                                QStringLiteral(".option.tvl.saving-abcdef")};
        // The user's own files, however much their names look like a save's.
        const QStringList kept{
            QStringLiteral("data.tvl.backup"),          QStringLiteral("data.tvl.before"),
            QStringLiteral("task.tvl.backup"),          QStringLiteral("data.tvl.202412"),
            QStringLiteral("option.tvl.abcdef"),        QStringLiteral("data.tvl.AtTysB"),
            QStringLiteral("data.tvl.20240101.bak"),    QStringLiteral(".data.tvl.saving-abc"),
            QStringLiteral(".data.tvl.saving-AtTysB7"), QStringLiteral(".notes.txt.saving-AbCdEf")};
        for (const QString& name : stale + kept)
            folder.write(QStringLiteral("data/") + name, "left over");
        // And what saves killed right before their rename really leave.
        for (const char* name : {"data/data.tvl", "data/task.tvl", "data/option.tvl"}) {
            const QString path = folder.file(QLatin1String(name));
            write_faults::inject(Step::Crash, 0, path);
            QVERIFY_THROWS_EXCEPTION(FileError, saveWholeFile(path, "unsaved"));
        }
        write_faults::clear();
        // 3 stale and 10 kept names, data.tvl and task.tvl, and 3 crash leftovers give 18 files;
        // option.tvl itself never appears, since the crash came before its rename.
        QCOMPARE(
            QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden).size(),
            stale.size() + kept.size() + 2 + 3);
        // Starting the program is what removes the stale files.
        ProgramRun run(folder);
        // Sorted to match the name-ordered listing: only the kept files and the two real ones may
        // remain.
        QStringList expected =
            kept + QStringList{QStringLiteral("data.tvl"), QStringLiteral("task.tvl")};
        expected.sort();
        QCOMPARE(QDir(folder.file(QStringLiteral("data")))
                     .entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 expected);
        for (const QString& name : kept)
            QCOMPARE(folder.read(QStringLiteral("data/") + name), QByteArray("left over"));
        // The real data file is untouched and still loads both of its entries.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataFile);
        QCOMPARE(run.windows().vault.entries().size(), 2);
    }

    void everyFileTheProgramWritesIsPrivate_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<bool>("replacing");
        // The exchange export has no row here, so there are ten rows.
        const QList<std::pair<const char*, Target>> targets{
            {"data file", Target::DataFile},
            {"task file", Target::TaskFile},
            {"option file", Target::OptionFile},
            {"CSV export", Target::CsvExport},
            {"batch CSV save", Target::BatchCsvSave}};
        for (const auto& [name, target] : targets) {
            QTest::addRow("%s: new", name) << target << false;
            QTest::addRow("%s: replacing a file readable by all", name) << target << true;
        }
    }
    void everyFileTheProgramWritesIsPrivate()
    {
        if (!hasPosixModes())
            QSKIP("no POSIX modes here");
        QFETCH(Target, target);
        QFETCH(bool, replacing);
        // Set before FaultRun so the fixture files start at 0644, which the next check confirms;
        // the new row deletes the file and the replacing row keeps it, yet both must end at 0600.
        useUsualUmask();
        FaultRun run;
        const QString path = run.folder.file(relativePath(target));
        QCOMPARE(fileMode(path), 0644);
        if (!replacing)
            QVERIFY(QFile::remove(path));
        run.save(target);
        QCOMPARE(fileMode(path), 0600);
        QVERIFY2(run.dialogs().problems().isEmpty(), qPrintable(run.dialogs().problems()));
    }

    void dataFolderAndBackupArePrivate()
    {
        if (!hasPosixModes())
            QSKIP("no POSIX modes here");
        useUsualUmask();
        // First run: the data folder is made at the saving shutdown.
        WorkFolder first;
        {
            ProgramRun run(first);
            QVERIFY(run.passFirstRun());
            run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
            QVERIFY(run.windows().mainForm->close());
            QVERIFY2(run.fakes.dialogs.problems().isEmpty(),
                     qPrintable(run.fakes.dialogs.problems()));
        }
        QCOMPARE(fileMode(first.file(QStringLiteral("data"))), 0700);
        QCOMPARE(fileMode(first.file(QStringLiteral("data/data.tvl"))), 0600);
        QCOMPARE(fileMode(first.file(QStringLiteral("data/task.tvl"))), 0600);

        // A data file this run did not read is kept as a backup first.
        WorkFolder lostTaskFile;
        lostTaskFile.writeDataText(storedText);
        const QString dataFile = lostTaskFile.file(QStringLiteral("data/data.tvl"));
        QCOMPARE(fileMode(dataFile), 0644);
        ProgramRun run(lostTaskFile);
        QVERIFY(run.passFirstRun());
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        const QString backup = lostTaskFile.file(QStringLiteral("data/data.tvl.20240305.bak"));
        // The backup must hold the bytes of storedText scrambled with the data key.
        QCOMPARE(lostTaskFile.read(QStringLiteral("data/data.tvl.20240305.bak")),
                 scrambledCopy(storedText, dataKeyText()));
        QCOMPARE(fileMode(backup), 0600);
        QCOMPARE(fileMode(dataFile), 0600);
        QVERIFY2(run.fakes.dialogs.problems().isEmpty(), qPrintable(run.fakes.dialogs.problems()));
    }
};

// QTEST_MAIN makes the application and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSaveFaults)
#include "test_save_faults.moc"
