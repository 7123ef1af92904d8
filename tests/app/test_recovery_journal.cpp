// The recovery journal beside the data file: written within a second of every
// change of the data text, removed at a clean end, and offered at the next
// start when a run ended without saving.
#include "fixtures.h"
#include "write_faults.h"

#include "store/data_file.h"
#include "store/scramble.h"
#include "ui/main/main_form.h"
#include "ui/password/kidoupass_form.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

const QString journalFile = QStringLiteral("data/data.tvl.unsaved");
const QByteArray storedText = "dLogin,dPass,dMail,dGenre\r\n"
                              "\r\n"
                              "one,l1,p1,u1,m1,g1,2024/01/02,\r\n"
                              "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n";
// What a run that ended without saving left in its journal.
const QByteArray journalText = "dLogin,dPass,dMail,dGenre\r\n"
                               "\r\n"
                               "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n"
                               "one,l1,NEW,u1,m1,g1,2024/01/02,2024/03/04\r\n"
                               "three,l3,p3,,,,2024/03/04,\r\n";
const QString restoreQuestion =
    QStringLiteral("confirm: 前回、保存されずに終了した変更があります。復元しますか？");

QByteArray encoded(const QByteArray& text)
{
    return MyXorPass(text, dataKeyText());
}

// A later run's folder holding `storedText` as its data file.
void prepareLaterRun(const WorkFolder& folder)
{
    folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
    folder.writeDataText(storedText);
}

QString shown(const WorkFolder& folder, const QString& relative)
{
    return QDir::toNativeSeparators(folder.file(relative));
}

} // namespace

class TestRecoveryJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        write_faults::clear();
        CHECK_EVERY_DIALOG_ANSWERED();
    }

    void everyChangeOfTheDataTextIsJournalled_data()
    {
        QTest::addColumn<std::function<void(Vault&)>>("change");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray one = "one,l1,p1,u1,m1,g1,2024/01/02,\r\n";
        const QByteArray two = "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n";
        const QByteArray head = "dLogin,dPass,dMail,dGenre\r\n\r\n";
        QTest::newRow("entry added") << std::function<void(Vault&)>([](Vault& v) {
            v.entries().appendLine("three,,p3,,,,2024/03/05,");
        }) << head + one + two + "three,,p3,,,,2024/03/05,\r\n";
        QTest::newRow("entry removed")
            << std::function<void(Vault&)>([](Vault& v) { v.entries().remove(0); }) << head + two;
        QTest::newRow("entry changed") << std::function<void(Vault&)>([](Vault& v) {
            v.entries().replace(1, "two", "two,l2,CHANGED,,,,2024/01/02,2024/03/05");
        }) << head + one + "two,l2,CHANGED,,,,2024/01/02,2024/03/05\r\n";
        QTest::newRow("order") << std::function<void(Vault&)>([](Vault& v) {
            v.entries().swap(0, 1);
        }) << head + two + one;
        QTest::newRow("input defaults")
            << std::function<void(Vault&)>([](Vault& v) { v.setDefaultsLine("a,b,c,d"); })
            << "a,b,c,d\r\n\r\n" + one + two;
        QTest::newRow("start-up password")
            << std::function<void(Vault&)>([](Vault& v) { v.setStartupPassword("secret"); })
            << "dLogin,dPass,dMail,dGenre\r\nsecret\r\n" + one + two;
    }

    void everyChangeOfTheDataTextIsJournalled()
    {
        QFETCH(std::function<void(Vault&)>, change);
        QFETCH(QByteArray, expected);
        WorkFolder folder;
        prepareLaterRun(folder);
        const QByteArray dataBefore = folder.read(QStringLiteral("data/data.tvl"));
        ProgramRun run(folder);
        change(run.vault());
        QVERIFY(!folder.exists(journalFile));
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(run.vault().dataText(), expected);
        QCOMPARE(folder.read(journalFile), run.vault().encodeForDisk(expected));
        QCOMPARE(folder.read(journalFile), encoded(expected));
        // The data file itself waits for the shutdown save.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataBefore);
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
    }

    void changesWithinASecondMakeOneWriteOfTheNewest()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        // Changes keep coming, one each second: each comes just before the
        // journal's count runs out, which they must not put off.
        std::unique_ptr<platform::Countdown> user;
        Vault* vault = nullptr;
        int changes = 0;
        std::function<void()> change = [&] {
            vault->entries().appendLine("n" + QByteArray::number(++changes) + ",,,,,,2024/03/05,");
            user->start(1, change);
        };
        ProgramRun run(folder, nullptr, [&user](platform::FakePlatform& fakes) {
            user = fakes.clock.newCountdown(); // counted before the program's own
        });
        vault = &run.vault();
        vault->entries().appendLine("first,,,,,,2024/03/05,");
        vault->setStartupPassword("pw");
        // Later changes add no countdown of their own.
        QCOMPARE(run.fakes.clock.runningCountdowns(), 1);
        user->start(1, change);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(changes, 1);
        QCOMPARE(folder.read(journalFile), encoded(vault->dataText()));
        QVERIFY(vault->dataText().endsWith("first,,,,,,2024/03/05,\r\nn1,,,,,,2024/03/05,\r\n"));
        run.fakes.clock.advanceSeconds(2);
        run.program->journal().waitUntilWritten();
        QCOMPARE(folder.read(journalFile), encoded(vault->dataText()));
        QVERIFY(vault->dataText().endsWith("n3,,,,,,2024/03/05,\r\n"));
        user->stop();
    }

    void aFailingWriteIsReportedOnceAndTriedAgain()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        ProgramRun run(folder);
        Vault& vault = run.vault();
        write_faults::inject(write_faults::Step::Create, 0, folder.file(journalFile));
        const QString failure =
            QStringLiteral(
                "error: ファイル %1 を作成できません\n\n"
                "保存されていない変更を記録できませんでした。変更は終了時にデータファイルへ"
                "保存されます。次の変更のときに、もう一度記録します。")
                .arg(shown(folder, journalFile));
        vault.entries().remove(0);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{failure});
        // The user goes on; the next failure of the same kind is not shown again.
        vault.entries().remove(0);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{failure});
        QVERIFY(!folder.exists(journalFile));
        // Once the cause is gone, the next change is journalled.
        write_faults::clear();
        vault.entries().appendLine("three,,p3,,,,2024/03/05,");
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(folder.read(journalFile),
                 encoded("dLogin,dPass,dMail,dGenre\r\n\r\nthree,,p3,,,,2024/03/05,\r\n"));
        // A failure after a success is news again.
        write_faults::inject(write_faults::Step::Create, 0, folder.file(journalFile));
        vault.setDefaultsLine("x,y,z,w");
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(run.fakes.dialogs.shown(), (QStringList{failure, failure}));
    }

    void aCleanEndRemovesTheJournal_data()
    {
        QTest::addColumn<platform::Answer>("answer");
        QTest::addColumn<QByteArray>("dataFileText");
        QTest::newRow("saved") << platform::Answer::Yes
                               << QByteArray("dLogin,dPass,dMail,dGenre\r\n\r\n"
                                             "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n");
        QTest::newRow("changes dropped") << platform::Answer::No << storedText;
    }

    void aCleanEndRemovesTheJournal()
    {
        QFETCH(platform::Answer, answer);
        QFETCH(QByteArray, dataFileText);
        WorkFolder folder;
        prepareLaterRun(folder);
        ProgramRun run(folder);
        run.vault().entries().remove(0);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QVERIFY(folder.exists(journalFile));
        // A change still counting down is not written after the end either.
        run.vault().setStartupPassword("late");
        run.vault().setStartupPassword(QByteArray());
        run.fakes.dialogs.queueAnswer(answer);
        QVERIFY(run.windows().mainForm->close());
        QVERIFY(!folder.exists(journalFile));
        run.fakes.clock.advanceSeconds(5);
        run.program.reset();
        QVERIFY(!folder.exists(journalFile));
        QCOMPARE(folder.readDataText(), dataFileText);
    }

    void endingAfterAFailedSaveKeepsTheNewestJournal()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        ProgramRun run(folder);
        run.vault().entries().remove(0);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        // The last change has not been journalled when the program ends.
        run.vault().entries().remove(0);
        write_faults::inject(write_faults::Step::Rename, 0,
                             folder.file(QStringLiteral("data/data.tvl")));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes); // save
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes); // end without saving
        QVERIFY(run.windows().mainForm->close());
        QCOMPARE(run.fakes.dialogs.shown().size(), 3);
        run.program.reset();
        QCOMPARE(folder.readDataText(), storedText);
        QCOMPARE(folder.read(journalFile), encoded("dLogin,dPass,dMail,dGenre\r\n\r\n"));
    }

    void endingFromTheLoginWindowLeavesTheJournalAlone()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText("d,d,d,d\r\nopen sesame\r\none,l1,p1,,,,2024/01/02,\r\n");
        folder.write(journalFile, encoded(journalText));
        ProgramRun run(folder);
        QVERIFY(run.windows().kidoupass->isVisible());
        // No question while the login holds the list covered.
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        run.windows().kidoupass->endProgram();
        QCOMPARE(run.fakes.process.endCount, 1);
        run.fakes.clock.advanceSeconds(5);
        run.program.reset();
        QCOMPARE(folder.read(journalFile), encoded(journalText));
    }

    void theQuestionComesAfterTheLogin()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText("d,d,d,d\r\nopen sesame\r\none,l1,p1,,,,2024/01/02,\r\n");
        folder.write(journalFile, encoded(journalText));
        ProgramRun run(folder);
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        auto* field = run.windows().kidoupass->passwordEdit();
        QVERIFY(field);
        field->setText(QStringLiteral("open sesame"));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        run.windows().kidoupass->checkPassword();
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{restoreQuestion});
        QCOMPARE(run.vault().dataText(), journalText);
    }

    void restoreYesPutsTheJournalInTheStoreAndTheSaveWritesIt()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        const QByteArray dataBefore = folder.read(QStringLiteral("data/data.tvl"));
        folder.write(journalFile, encoded(journalText));
        ProgramRun run(folder, nullptr, [](platform::FakePlatform& fakes) {
            fakes.dialogs.queueAnswer(platform::Answer::Yes);
        });
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{restoreQuestion});
        QCOMPARE(run.vault().dataText(), journalText);
        QCOMPARE(run.vault().entries().size(), 3);
        QCOMPARE(run.windows().mainForm->counterText(), QStringLiteral("・登録件数 >> 3 件"));
        // Nothing is written yet; the journal stays until the save.
        run.fakes.clock.advanceSeconds(2);
        run.program->journal().waitUntilWritten();
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataBefore);
        QCOMPARE(folder.read(journalFile), encoded(journalText));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        QCOMPARE(folder.readDataText(), journalText);
        QVERIFY(!folder.exists(journalFile));
    }

    void restoreNoKeepsTheJournalAsADatedBackup_data()
    {
        QTest::addColumn<QStringList>("backupsBefore");
        QTest::addColumn<QString>("backup");
        QTest::newRow("first of the day") << QStringList() << "data/data.tvl.unsaved.20240305.bak";
        QTest::newRow("third of the day") << QStringList{"data/data.tvl.unsaved.20240305.bak",
                                                         "data/data.tvl.unsaved.20240305-2.bak"}
                                          << "data/data.tvl.unsaved.20240305-3.bak";
    }

    void restoreNoKeepsTheJournalAsADatedBackup()
    {
        QFETCH(QStringList, backupsBefore);
        QFETCH(QString, backup);
        WorkFolder folder;
        prepareLaterRun(folder);
        folder.write(journalFile, encoded(journalText));
        for (const QString& earlier : backupsBefore)
            folder.write(earlier, "earlier");
        ProgramRun run(folder, nullptr, [](platform::FakePlatform& fakes) {
            fakes.dialogs.queueAnswer(platform::Answer::No);
        });
        QCOMPARE(run.fakes.dialogs.shown(),
                 (QStringList{
                     restoreQuestion,
                     QStringLiteral("message: 前回、保存されずに終了した変更は %1 に残しました。"
                                    "データファイルの内容で起動します。")
                         .arg(shown(folder, backup))}));
        QCOMPARE(folder.read(backup), encoded(journalText));
        for (const QString& earlier : backupsBefore)
            QCOMPARE(folder.read(earlier), QByteArray("earlier"));
        QVERIFY(!folder.exists(journalFile));
        QCOMPARE(run.vault().dataText(), storedText);
        // This run's own journal starts afresh and leaves the backup alone.
        run.vault().entries().remove(1);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(folder.read(journalFile), encoded(run.vault().dataText()));
        QCOMPARE(folder.read(backup), encoded(journalText));
    }

    void aJournalEqualToTheDataFileIsRemovedSilently()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        folder.write(journalFile, encoded(storedText));
        ProgramRun run(folder);
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        QVERIFY(!folder.exists(journalFile));
        QVERIFY(QDir(folder.file(QStringLiteral("data")))
                    .entryList({QStringLiteral("*.bak")}, QDir::Files)
                    .isEmpty());
        QCOMPARE(run.vault().dataText(), storedText);
    }

    void anUnreadableJournalIsKeptAndTheRunStartsFromTheDataFile()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        // A folder in the journal's place cannot be read as a file.
        QVERIFY(QDir().mkpath(folder.file(journalFile)));
        folder.write(journalFile + QStringLiteral("/inside"), "kept");
        ProgramRun run(folder);
        const QString backup = QStringLiteral("data/data.tvl.unsaved.20240305.bak");
        QCOMPARE(run.fakes.dialogs.shown().size(), 1);
        const QString box = run.fakes.dialogs.shown().first();
        QVERIFY2(box.startsWith(QStringLiteral("error: 前回、保存されずに終了した変更の記録（%1）を"
                                               "読み込めませんでした。\n")
                                    .arg(shown(folder, journalFile))),
                 qPrintable(box));
        QVERIFY2(
            box.endsWith(QStringLiteral("\n\n前回、保存されずに終了した変更は %1 に残しました。"
                                        "データファイルの内容で起動します。")
                             .arg(shown(folder, backup))),
            qPrintable(box));
        QCOMPARE(folder.read(backup + QStringLiteral("/inside")), QByteArray("kept"));
        QVERIFY(!folder.exists(journalFile));
        QCOMPARE(run.vault().dataText(), storedText);
    }

    void aFirstRunKeepsAnEarlierJournalAsABackup()
    {
        WorkFolder folder;
        folder.write(journalFile, encoded(journalText));
        ProgramRun run(folder);
        const QString backup = QStringLiteral("data/data.tvl.unsaved.20240305.bak");
        // Nothing is said while the first-run window holds the list.
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        QCOMPARE(folder.read(journalFile), encoded(journalText));
        QVERIFY(run.passFirstRun());
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList{
                     QStringLiteral("message: 前回、保存されずに終了した変更は %1 に残しました。")
                         .arg(shown(folder, backup))});
        QCOMPARE(folder.read(backup), encoded(journalText));
    }
};

QTEST_MAIN(TestRecoveryJournal)
#include "test_recovery_journal.moc"
