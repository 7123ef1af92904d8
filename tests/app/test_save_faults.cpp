// Every file the program writes, failing at every step of the atomic save:
// the old file stays byte for byte, no temporary file is left, the user reads
// the error, and the program stays open so that the save can be retried.
#include "fixtures.h"

#include "store/whole_file.h"
#include "ui/batch/all_edit_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QTest>
#include <QToolButton>

using write_faults::Step;

namespace {

enum class Target { DataFile, TaskFile, OptionFile, CsvExport, BatchCsvSave, ExchangeExport };

const QByteArray storedText = "dLogin,dPass,dMail,dGenre\r\n"
                              "\r\n"
                              "one,l1,p1,u1,m1,g1,2024/01/02,\r\n"
                              "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n";
const QByteArray oldOptionFile = "[CheckBox2]\r\nChecked=0\r\n\r\n[Extra]\r\nkept=1\r\n\r\n";
const QByteArray oldCsv = "an old,csv file\r\n";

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
    // content differ from the old.
    void save(Target target)
    {
        switch (target) {
        case Target::DataFile:
        case Target::TaskFile:
            main().store().remove(0);
            main().move(10, 20);
            dialogs().queueAnswer(platform::Answer::Yes);
            closed = main().close();
            return;
        case Target::OptionFile: {
            TOption* window = run->windows().option;
            if (!window->isVisible())
                main().action(QStringLiteral("option1"))->trigger();
            window->findChild<QAbstractButton*>(QStringLiteral("CheckBox2"))->setChecked(true);
            for (QToolButton* button : window->findChildren<QToolButton*>()) {
                if (button->text() == QStringLiteral("決定"))
                    button->click();
            }
            return;
        }
        case Target::CsvExport:
            dialogs().queueText(folder.file(QStringLiteral("out.csv")));
            main().CSV1Click();
            return;
        case Target::ExchangeExport:
            dialogs().queueAnswer(platform::Answer::Yes);
            dialogs().queueText(folder.file(QStringLiteral("out.csv")));
            main().Export1Click();
            return;
        case Target::BatchCsvSave:
            if (!run->windows().allEdit->isVisible())
                main().alllist1Click();
            dialogs().queueText(folder.file(QStringLiteral("out.csv")));
            run->windows().allEdit->ToolButton18Click();
            return;
        }
    }

    // Every file of the working folder and its data folder, with its bytes.
    QMap<QString, QByteArray> files() const
    {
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
    case Step::None:
        break;
    }
    return {};
}

} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { write_faults::clear(); }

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
        const QMap<QString, QByteArray> before = run.files();

        write_faults::inject(step, bytesBeforeFailure, path);
        run.save(target);

        QCOMPARE(run.folder.read(relative), before.value(relative));
        QCOMPARE(run.dialogs().shown().last(), errorText(path, step));
        QVERIFY(!run.closed);
        QCOMPARE(run.run->fakes.process.endCount, 0);
        // Nothing else appeared beside it: no temporary file, no backup.
        QMap<QString, QByteArray> after = run.files();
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
        QVERIFY(!run.dialogs().shown().join('\n').contains(QStringLiteral("error:")));
        QVERIFY2(run.dialogs().problems().isEmpty(), qPrintable(run.dialogs().problems()));
    }

    void startUpRemovesTemporaryFilesOfKilledSaves()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        const QByteArray dataFile = folder.read(QStringLiteral("data/data.tvl"));
        const QStringList stale{QStringLiteral("data.tvl.AtTysB"),
                                QStringLiteral("task.tvl.x1Y2z3"),
                                QStringLiteral("option.tvl.abcdef")};
        const QStringList kept{QStringLiteral("data.tvl.20240101.bak"),
                               QStringLiteral("data.tvl.abc"), QStringLiteral("data.tvl.abcdefg"),
                               QStringLiteral("notes.txt.AbCdEf")};
        for (const QString& name : stale + kept)
            folder.write(QStringLiteral("data/") + name, "left over");
        ProgramRun run(folder);
        QStringList expected =
            kept + QStringList{QStringLiteral("data.tvl"), QStringLiteral("task.tvl")};
        expected.sort();
        QCOMPARE(QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files, QDir::Name),
                 expected);
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataFile);
        QCOMPARE(run.windows().mainForm->store().size(), 2);
        QVERIFY2(run.fakes.dialogs.problems().isEmpty(), qPrintable(run.fakes.dialogs.problems()));
    }
};

QTEST_MAIN(TestSaveFaults)
#include "test_save_faults.moc"
