// The recovery journal beside the data file: written within a second of every
// change of the data text, removed at a clean end, and offered at the next
// start when a run ended without saving.
#include "fixtures.h"
#include "write_faults.h"

#include "platform/folder_claim.h"
#include "store/files/data_file.h"
#include "store/files/file_error.h"
#include "store/files/recovery_journal.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"
#include "store/security/encrypted_file.h"
#include "ui/main/main_form.h"
#include "ui/password/kidoupass_form.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QSysInfo>
#include <QTest>

#include <functional>

namespace {

// This computer's journal; another computer's; the one of earlier versions.
const QString hostTag = platform::FolderClaim::hostTagFor(QSysInfo::machineHostName());
// The host tag sits between the data file's name and ".unsaved", so computers that share one data
// folder each write to a journal of their own. initTestCase stops the run if the tag is empty.
const QString journalFile = QStringLiteral("data/data.tvl.%1.unsaved").arg(hostTag);
// Follows the same pattern with a fixed tag and stands for a journal written by another computer.
// The tests expect the program never to offer, move or remove it.
const QString otherPcJournal = QStringLiteral("data/data.tvl.other-pc.unsaved");
// Has no host tag: this is the single name used by the earlier version. The tests expect it to be
// offered once and then removed, or kept under a dated backup name.
const QString sharedJournal = QStringLiteral("data/data.tvl.unsaved");
// The first line is the input-defaults line and the second is the start-up password line, empty
// here. Each line after that is one entry. The rows of everyChangeOfTheDataTextIsJournalled show
// this: setDefaultsLine rewrites line one and setStartupPassword rewrites line two.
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
// The second line holds a start-up password, so a run over this text stops at the login window
// before anything else is shown.
const QByteArray loginDataText = "d,d,d,d\r\nopen sesame\r\none,l1,p1,,,,2024/01/02,\r\n";
// The prefix before the colon tells which kind of box the fake dialogs recorded. "confirm" is a
// yes/no question; "message", "error" and "password" appear in the tests further down.
const QString restoreQuestion =
    QStringLiteral("confirm: 前回、保存されずに終了した変更があります。復元しますか？");

// Scrambles data text with the data key, which gives the bytes an unencrypted data file or journal
// holds. journalTexts applies this same function to stored bytes to get text back, so scrambling
// twice returns the original text.
QByteArray encoded(const QByteArray& text)
{
    return scrambledCopy(text, dataKeyText());
}

// A journal of `text` written while the data file held `base`.
QByteArray journalOf(const QByteArray& text, const QByteArray& base = storedText)
{
    // Builds the whole journal file. Its base is marked Read and holds the scrambled base text,
    // which matches what writeDataText leaves in data/data.tvl; the current data bytes follow.
    return journalFileBytes({{JournalBase::Kind::Read, encoded(base)}, encoded(text)});
}

// The data text of a journal file and of the data file it records as its base.
struct JournalTexts {
    // Read when the journal was based on an existing data file; NoFile for a first run that had no
    // data file yet.
    JournalBase::Kind baseKind;
    // The base's data text, already unscrambled.
    QByteArray base;
    // The journalled data text, already unscrambled.
    QByteArray text;
};
// Parses the journal and unscrambles both parts by scrambling them again. The results are only
// plain text for journals without encryption; an encrypted part comes back as noise.
JournalTexts journalTexts(const WorkFolder& folder, const QString& relative)
{
    // The relative path is passed along as well, presumably so a parse error can name the file.
    const JournalFile journal = parseJournalFile(folder.read(relative), relative);
    return {journal.base.kind, encoded(journal.base.bytes), encoded(journal.dataBytes)};
}

// The data text `password` opens from encrypted bytes; null when it does not.
QByteArray openedWith(const QByteArray& bytes, const QByteArray& password)
{
    // Any header error returns a null array. That lets callers tell "does not open" (isNull) apart
    // from an opened but empty text.
    encrypted_file::Header header;
    if (encrypted_file::readHeader(bytes, header) != encrypted_file::HeaderError::None)
        return {};
    const encrypted_file::KeyResult made =
        encrypted_file::deriveOpeningKey(SecretBytes::copyOf(password), header);
    const encrypted_file::OpenResult opened = encrypted_file::open(bytes, made.key);
    // A wrong key and a damaged body both come back as a null array rather than an error.
    return opened.error == encrypted_file::OpenError::None ? opened.text : QByteArray();
}

// Logs in at the login window with `password`.
void logIn(ProgramRun& run, const QString& password)
{
    // "Edit2" is the object name of the login window's password field. QVERIFY inside a helper
    // that returns void only leaves the helper; the calling test carries on and will fail at its
    // own later checks.
    auto* field = run.windows().kidoupass->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    QVERIFY(field);
    field->setText(password);
    // The tests below treat this as the moment after login: the restore question and the journal's
    // own password prompts appear during this call.
    run.windows().kidoupass->checkPassword();
}

// QDir::Hidden is needed because the temporary files of interrupted saves start with a dot.
// Sorting by name lets the result be compared with a sorted expected list.
QStringList dataFolderFiles(const WorkFolder& folder)
{
    return QDir(folder.file(QStringLiteral("data")))
        .entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A later run's folder holding `storedText` as its data file.
void prepareLaterRun(const WorkFolder& folder)
{
    // A task file marks a run that is not the first. Without it the program shows its first-run
    // window and does not read the data file, as
    // aFirstRunOverAnUnreadDataFileKeepsAnEarlierJournalAsABackup relies on.
    folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
    folder.writeDataText(storedText);
}

// Paths appear in dialog text with the platform's separators, so expected messages must be built
// with this function.
QString shown(const WorkFolder& folder, const QString& relative)
{
    return QDir::toNativeSeparators(folder.file(relative));
}

} // namespace

class TestRecoveryJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every journal name in these tests is built from hostTag, so an empty tag would make all the
    // checks below meaningless.
    void initTestCase() { QVERIFY2(!hostTag.isEmpty(), "this computer has no name"); }

    void cleanup()
    {
        // Runs after each test, even one that stopped early. This keeps an injected write fault
        // from failing the next test's writes.
        write_faults::clear();
        CHECK_EVERY_DIALOG_ANSWERED();
    }

    void everyChangeOfTheDataTextIsJournalled_data()
    {
        // Each row holds one edit to apply to the vault and the whole data text expected
        // afterwards.
        QTest::addColumn<std::function<void(Vault&)>>("change");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray one = "one,l1,p1,u1,m1,g1,2024/01/02,\r\n";
        const QByteArray two = "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n";
        // The defaults line, followed by the empty start-up password line that storedText has.
        const QByteArray head = "dLogin,dPass,dMail,dGenre\r\n\r\n";
        QTest::newRow("entry added") << std::function<void(Vault&)>([](Vault& v) {
            // appendLine takes a line without its ending; the expected text shows "\r\n" added to
            // it.
            v.entries().appendLine("three,,p3,,,,2024/03/05,");
        }) << head + one + two + "three,,p3,,,,2024/03/05,\r\n";
        QTest::newRow("entry removed")
            << std::function<void(Vault&)>([](Vault& v) { v.entries().remove(0); }) << head + two;
        QTest::newRow("entry changed") << std::function<void(Vault&)>([](Vault& v) {
            // The row is keyed both by index 1 and by "two". The expected text shows the whole
            // line replaced, not just one field.
            v.entries().replace(1, "two", "two,l2,CHANGED,,,,2024/01/02,2024/03/05");
        }) << head + one + "two,l2,CHANGED,,,,2024/01/02,2024/03/05\r\n";
        QTest::newRow("order") << std::function<void(Vault&)>([](Vault& v) {
            // Swaps entry positions only, with no field changing; the row shows a pure reorder
            // still counts as a change that is journalled.
            v.entries().swap(0, 1);
        }) << head + two + one;
        QTest::newRow("input defaults")
            << std::function<void(Vault&)>([](Vault& v) { v.setDefaultsLine("a,b,c,d"); })
            << "a,b,c,d\r\n\r\n" + one + two;
        QTest::newRow("start-up password")
            << std::function<void(Vault&)>([](Vault& v) { v.setStartupPassword("secret"); })
            << "dLogin,dPass,dMail,dGenre\r\nsecret\r\n" + one + two;
    }

    // Each change is held for one second on the fake clock before it is journalled, and the data
    // file is not touched until the end of the run.
    void everyChangeOfTheDataTextIsJournalled()
    {
        QFETCH(std::function<void(Vault&)>, change);
        QFETCH(QByteArray, expected);
        WorkFolder folder;
        prepareLaterRun(folder);
        const QByteArray dataBefore = folder.read(QStringLiteral("data/data.tvl"));
        ProgramRun run(folder);
        change(run.vault());
        // Right after the edit nothing is on disk yet: the write waits for the one-second count.
        QVERIFY(!folder.exists(journalFile));
        run.fakes.clock.advanceSeconds(1);
        // The test waits here before reading the journal, so it never sees the file half-written.
        run.program->journal().waitUntilWritten();
        QCOMPARE(run.vault().dataText(), expected);
        const JournalFile journal = parseJournalFile(folder.read(journalFile), journalFile);
        // Both ways of encoding must agree: the vault's own encodeForDisk, and the scrambling this
        // file uses.
        QCOMPARE(journal.dataBytes, run.vault().encodeForDisk(expected));
        QCOMPARE(journal.dataBytes, encoded(expected));
        // With the data file it was based on, as that file holds it.
        QCOMPARE(journal.base.kind, JournalBase::Kind::Read);
        // The base is the data file's bytes exactly as they were at start, not a text re-encoded
        // from the vault.
        QCOMPARE(journal.base.bytes, dataBefore);
        // The data file itself waits for the shutdown save.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataBefore);
        // A successful journal write shows no box.
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
    }

    // The first change starts a one-second count. Later changes must neither start a second count
    // nor restart the running one. When the count ends, the text written is the newest one at that
    // moment.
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
            // Re-arms itself, so another change arrives every second for as long as the fake clock
            // keeps advancing.
            user->start(1, change);
        };
        ProgramRun run(folder, nullptr, [&user](platform::FakePlatform& fakes) {
            // Created in the set-up hook, before the program makes its own countdown. On each tick
            // the user's change therefore runs first, just before the program's count ends.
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
        // One second passed: "n1" was added just before the write, and the journal includes it, as
        // the next two checks show.
        QCOMPARE(changes, 1);
        QCOMPARE(journalTexts(folder, journalFile).text, vault->dataText());
        QVERIFY(vault->dataText().endsWith("first,,,,,,2024/03/05,\r\nn1,,,,,,2024/03/05,\r\n"));
        // Two more ticks add "n2" and "n3"; the write at the last tick must hold "n3".
        run.fakes.clock.advanceSeconds(2);
        run.program->journal().waitUntilWritten();
        QCOMPARE(journalTexts(folder, journalFile).text, vault->dataText());
        QVERIFY(vault->dataText().endsWith("n3,,,,,,2024/03/05,\r\n"));
        // Stops the re-arming chain. The closure holds references to locals of this test, so it
        // must not run again.
        user->stop();
    }

    // A failing journal write shows one box. Repeats of the same failure stay silent until a write
    // succeeds, and every later change tries the write again.
    void aFailingWriteIsReportedOnceAndTriedAgain()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        ProgramRun run(folder);
        Vault& vault = run.vault();
        // Makes creating the journal file fail on every try until the faults are cleared.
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
        // The box names the journal path and tells the user the changes will still be saved at the
        // end.
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{failure});
        // The user goes on; the next failure of the same kind is not shown again.
        vault.entries().remove(0);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{failure});
        // A failed write leaves no partial journal behind.
        QVERIFY(!folder.exists(journalFile));
        // Once the cause is gone, the next change is journalled.
        write_faults::clear();
        vault.entries().appendLine("three,,p3,,,,2024/03/05,");
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        // Both earlier removals took out "one" and "two", so only "three" is left. A successful
        // write holds the whole current text, including the changes whose writes failed.
        QCOMPARE(journalTexts(folder, journalFile).text,
                 QByteArray("dLogin,dPass,dMail,dGenre\r\n\r\nthree,,p3,,,,2024/03/05,\r\n"));
        // A failure after a success is news again.
        write_faults::inject(write_faults::Step::Create, 0, folder.file(journalFile));
        vault.setDefaultsLine("x,y,z,w");
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        // The earlier success cleared the "already reported" state, so the same failure is shown a
        // second time.
        QCOMPARE(run.fakes.dialogs.shown(), (QStringList{failure, failure}));
    }

    void aCleanEndRemovesTheJournal_data()
    {
        QTest::addColumn<platform::Answer>("answer");
        QTest::addColumn<QByteArray>("dataFileText");
        // Yes saves the removal of "one" at the end.
        QTest::newRow("saved") << platform::Answer::Yes
                               << QByteArray("dLogin,dPass,dMail,dGenre\r\n\r\n"
                                             "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n");
        // No leaves the data file as it was; in both rows the journal is removed.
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
        // Answers the save question that closing the main window asks.
        run.fakes.dialogs.queueAnswer(answer);
        QVERIFY(run.windows().mainForm->close());
        QVERIFY(!folder.exists(journalFile));
        // Moving the clock past the pending count and destroying the program must still leave no
        // journal.
        run.fakes.clock.advanceSeconds(5);
        run.program.reset();
        QVERIFY(!folder.exists(journalFile));
        QCOMPARE(folder.readDataText(), dataFileText);
    }

    // When the shutdown save fails and the user ends anyway, the journal is brought up to the
    // newest text, even a change whose count had not run out yet.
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
        // Makes the final rename of the data file's save fail, so data/data.tvl keeps its old
        // bytes.
        write_faults::inject(write_faults::Step::Rename, 0,
                             folder.file(QStringLiteral("data/data.tvl")));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes); // save
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes); // end without saving
        QVERIFY(run.windows().mainForm->close());
        // Three boxes: the two queued questions and one more that needs no answer.
        QCOMPARE(run.fakes.dialogs.shown().size(), 3);
        run.program.reset();
        QCOMPARE(folder.readDataText(), storedText);
        // Both entries are now gone. The second removal was never journalled during the run, yet
        // the journal holds it.
        QCOMPARE(journalTexts(folder, journalFile).text,
                 QByteArray("dLogin,dPass,dMail,dGenre\r\n\r\n"));
    }

    void endingFromTheLoginWindowLeavesTheJournalAlone()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(loginDataText);
        folder.write(journalFile, journalOf(journalText, loginDataText));
        ProgramRun run(folder);
        // The start-up password in loginDataText keeps the login window up.
        QVERIFY(run.windows().kidoupass->isVisible());
        // No question while the login holds the list covered.
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        // Ending from the login window is a real end of the process, counted by the fake process.
        run.windows().kidoupass->endProgram();
        QCOMPARE(run.fakes.process.endCount, 1);
        run.fakes.clock.advanceSeconds(5);
        run.program.reset();
        // The journal stays byte for byte as it was: no question was asked, and no write or
        // removal happened.
        QCOMPARE(folder.read(journalFile), journalOf(journalText, loginDataText));
    }

    void theQuestionComesAfterTheLogin()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(loginDataText);
        folder.write(journalFile, journalOf(journalText, loginDataText));
        ProgramRun run(folder);
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        // Unlike logIn, this goes through the window's own passwordEdit accessor.
        auto* field = run.windows().kidoupass->passwordEdit();
        QVERIFY(field);
        field->setText(QStringLiteral("open sesame"));
        // Queued before the login, because the restore question is asked inside checkPassword.
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        run.windows().kidoupass->checkPassword();
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{restoreQuestion});
        // Yes puts the journal's text into the vault, replacing what the data file held.
        QCOMPARE(run.vault().dataText(), journalText);
    }

    void restoreYesPutsTheJournalInTheStoreAndTheSaveWritesIt()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        const QByteArray dataBefore = folder.read(QStringLiteral("data/data.tvl"));
        // journalOf uses storedText as the base, so the journal is based on the data file as it
        // stands.
        folder.write(journalFile, journalOf(journalText));
        ProgramRun run(folder, nullptr, [](platform::FakePlatform& fakes) {
            // Queued in the set-up hook, because with no login the question is asked while the run
            // starts.
            fakes.dialogs.queueAnswer(platform::Answer::Yes);
        });
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{restoreQuestion});
        QCOMPARE(run.vault().dataText(), journalText);
        QCOMPARE(run.vault().entries().size(), 3);
        // The counter shows three because the journal's text holds three entries against two in
        // the data file.
        QCOMPARE(run.windows().mainForm->counterText(), QStringLiteral("・登録件数 >> 3 件"));
        // Nothing is written yet; the journal stays until the save.
        run.fakes.clock.advanceSeconds(2);
        run.program->journal().waitUntilWritten();
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataBefore);
        // The journal is still there byte for byte, so the restored work survives another crash
        // until it is saved.
        QCOMPARE(folder.read(journalFile), journalOf(journalText));
        // Yes to the save question at close writes the restored text to the data file and removes
        // the journal.
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        QCOMPARE(folder.readDataText(), journalText);
        QVERIFY(!folder.exists(journalFile));
    }

    void restoreNoKeepsTheJournalAsADatedBackup_data()
    {
        QTest::addColumn<QStringList>("backupsBefore");
        QTest::addColumn<QString>("backup");
        // With no backup yet today, the backup takes the plain dated name.
        QTest::newRow("first of the day") << QStringList() << journalFile + ".20240305.bak";
        // Each existing backup of the day pushes the name up by one: with the plain name and "-2"
        // taken, the next is "-3".
        QTest::newRow("third of the day")
            << QStringList{journalFile + ".20240305.bak", journalFile + ".20240305-2.bak"}
            << journalFile + ".20240305-3.bak";
    }

    // Answering No keeps the journal's bytes under the next free dated backup name, says where,
    // and starts from the data file.
    void restoreNoKeepsTheJournalAsADatedBackup()
    {
        QFETCH(QStringList, backupsBefore);
        QFETCH(QString, backup);
        WorkFolder folder;
        prepareLaterRun(folder);
        folder.write(journalFile, journalOf(journalText));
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
        // The backup holds the journal's bytes unchanged; it is not re-encoded.
        QCOMPARE(folder.read(backup), journalOf(journalText));
        for (const QString& earlier : backupsBefore)
            QCOMPARE(folder.read(earlier), QByteArray("earlier"));
        QVERIFY(!folder.exists(journalFile));
        QCOMPARE(run.vault().dataText(), storedText);
        // This run's own journal starts afresh and leaves the backup alone.
        run.vault().entries().remove(1);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        QCOMPARE(journalTexts(folder, journalFile).text, run.vault().dataText());
        // Writing the new journal does not touch the backup of the old one.
        QCOMPARE(folder.read(backup), journalOf(journalText));
    }

    // A journal whose text equals the data file holds no lost work, so it is removed without a
    // question and without a backup.
    void aJournalEqualToTheDataFileIsRemovedSilently()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        folder.write(journalFile, journalOf(storedText));
        ProgramRun run(folder);
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        QVERIFY(!folder.exists(journalFile));
        QVERIFY(QDir(folder.file(QStringLiteral("data")))
                    .entryList({QStringLiteral("*.bak")}, QDir::Files)
                    .isEmpty());
        QCOMPARE(run.vault().dataText(), storedText);
    }

    // A journal that cannot be read is never thrown away. It is moved to a dated backup name, and
    // one error box reports both the failure and where it went.
    void anUnreadableJournalIsKeptAndTheRunStartsFromTheDataFile()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        // A folder in the journal's place cannot be read as a file.
        QVERIFY(QDir().mkpath(folder.file(journalFile)));
        folder.write(journalFile + QStringLiteral("/inside"), "kept");
        ProgramRun run(folder);
        const QString backup = journalFile + QStringLiteral(".20240305.bak");
        // One box only: the read failure and the backup note are joined in it.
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
        // The whole directory moved to the backup name with its content, so nothing inside it was
        // lost.
        QCOMPARE(folder.read(backup + QStringLiteral("/inside")), QByteArray("kept"));
        QVERIFY(!folder.exists(journalFile));
        QCOMPARE(run.vault().dataText(), storedText);
    }

    // A first run does not read the data file, so it cannot offer a journal based on it. The
    // journal is kept as a backup once the first-run window is done.
    void aFirstRunOverAnUnreadDataFileKeepsAnEarlierJournalAsABackup()
    {
        WorkFolder folder;
        // No task file: a first run, which does not read the data file there.
        folder.writeDataText(storedText);
        folder.write(journalFile, journalOf(journalText));
        ProgramRun run(folder);
        const QString backup = journalFile + QStringLiteral(".20240305.bak");
        // Nothing is said while the first-run window holds the list.
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        // Nothing is moved while the first-run window is up.
        QCOMPARE(folder.read(journalFile), journalOf(journalText));
        QVERIFY(run.passFirstRun());
        // A plain note without a restore question: the journal is set aside, not offered.
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList{
                     QStringLiteral("message: 前回、保存されずに終了した変更は %1 に残しました。")
                         .arg(shown(folder, backup))});
        QCOMPARE(folder.read(backup), journalOf(journalText));
    }

    // A journal with a NoFile base, left by a first run that ended without saving, is offered once
    // the first-run window is passed.
    void aFirstRunWithoutADataFileOffersTheJournalAfterTheFirstRunWindow()
    {
        WorkFolder folder;
        // What a first run that crashed left: a journal of a list with no file.
        folder.write(journalFile,
                     journalFileBytes({{JournalBase::Kind::NoFile, {}}, encoded(journalText)}));
        ProgramRun run(folder);
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.passFirstRun());
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{restoreQuestion});
        QCOMPARE(run.vault().dataText(), journalText);
        // Restoring does not create the data file; only the save at close does.
        QVERIFY(!folder.exists(QStringLiteral("data/data.tvl")));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        QCOMPARE(folder.readDataText(), journalText);
        QVERIFY(!folder.exists(journalFile));
    }

    // The data file changed after the journal's base was taken, so a restore merges both sides
    // instead of overwriting, and keeps the changed file as a backup.
    void aRestoreOverADataFileChangedSinceItsBaseMergesBoth()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        folder.write(journalFile, journalOf(journalText));
        // Before this PC starts again, the sync service brings the other PC's
        // save: "two" changed, "four" added.
        const QByteArray otherText = "dLogin,dPass,dMail,dGenre\r\n"
                                     "\r\n"
                                     "one,l1,p1,u1,m1,g1,2024/01/02,\r\n"
                                     "two,l2,pOTHER,u2,m2,g2,2024/01/02,2024/03/01\r\n"
                                     "four,l4,p4,,,,2024/03/01,\r\n";
        // Compared with the base: "two" changed and "four" added. The journal, for its part,
        // changed "one" and added "three".
        folder.writeDataText(otherText);
        const QByteArray otherFile = folder.read(QStringLiteral("data/data.tvl"));
        ProgramRun run(folder, nullptr, [](platform::FakePlatform& fakes) {
            fakes.dialogs.queueAnswer(platform::Answer::Yes);
        });
        const QByteArray merged = "dLogin,dPass,dMail,dGenre\r\n"
                                  "\r\n"
                                  "two,l2,pOTHER,u2,m2,g2,2024/01/02,2024/03/01\r\n"
                                  "four,l4,p4,,,,2024/03/01,\r\n"
                                  "one,l1,NEW,u1,m1,g1,2024/01/02,2024/03/04\r\n"
                                  "three,l3,p3,,,,2024/03/04,\r\n";
        // Worked example: "two" takes the other side's change, since the journal left it as in the
        // base. "one" takes the journal's change. "four" and "three" are both kept.
        QCOMPARE(run.vault().dataText(), merged);
        // The note lists what came from elsewhere, one "added" line and one "changed" line, and
        // names the backup of the replaced data file.
        QCOMPARE(run.fakes.dialogs.shown(),
                 (QStringList{
                     restoreQuestion,
                     QStringLiteral("message: 前回、保存されずに終了した変更を復元しました。\n"
                                    "データファイルは、その変更の元になった内容からほかの場所で書き"
                                    "換えられていました（同期フォルダーでつながった別のパソコン、"
                                    "戻したバックアップなど）。上書きせずに、両方の変更をまとめまし"
                                    "た。まとめた内容は終了時に保存されます。\n\n"
                                    "ほかの場所から取り込んだ変更:\n"
                                    "・追加: 「four」\n"
                                    "・変更: 「two」\n\n"
                                    "書き換えられていたデータファイルは「data.tvl.20240305.bak」"
                                    "として残しました。")}));
        // The backup holds the other computer's file byte for byte.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305.bak")), otherFile);
        // The journal now holds the merged list, based on the other PC's file.
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        const JournalTexts journal = journalTexts(folder, journalFile);
        QCOMPARE(journal.text, merged);
        // The next write is rebased onto the file now on disk. A later merge then compares against
        // the other computer's save, not the old base.
        QCOMPARE(journal.base, otherText);
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        QCOMPARE(folder.readDataText(), merged);
        QVERIFY(!folder.exists(journalFile));
        // After the save only the data file, its backup and the task file remain: the journal is
        // gone and no temporary file is left.
        QCOMPARE(dataFolderFiles(folder),
                 (QStringList{"data.tvl", "data.tvl.20240305.bak", "task.tvl"}));
    }

    // A conflict copy equal to the journal's base adds nothing: the journal's deletion of "two"
    // holds, and the copy is removed.
    void aConflictCopyThatIsTheJournalsBaseBringsNoDeletionBack()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        // This PC deleted "two" and changed "one", then crashed; the sync
        // service put the other PC's file in place and kept this PC's as a
        // conflict copy.
        const QByteArray mine = "dLogin,dPass,dMail,dGenre\r\n"
                                "\r\n"
                                "one,l1,NEW,u1,m1,g1,2024/01/02,2024/03/04\r\n";
        folder.write(journalFile, journalOf(mine));
        // Holds the data file as it was when the journal was based on it, that is storedText.
        const QString copy = QStringLiteral("data/data.sync-conflict-20240304-101010-ABCDEFG.tvl");
        folder.write(copy, folder.read(QStringLiteral("data/data.tvl")));
        // The file now in place equals the base plus "four".
        folder.writeDataText(storedText + "four,l4,p4,,,,2024/03/01,\r\n");
        ProgramRun run(folder, nullptr, [](platform::FakePlatform& fakes) {
            fakes.dialogs.queueAnswer(platform::Answer::Yes); // restore
            fakes.dialogs.queueAnswer(platform::Answer::Yes); // merge the copy
        });
        // "two" stays deleted because the data file's "two" matches the base. Only "four" is new
        // from elsewhere.
        const QByteArray merged = mine + "four,l4,p4,,,,2024/03/01,\r\n";
        QCOMPARE(run.vault().dataText(), merged);
        // Four boxes: the two queued questions and two notes after them.
        QCOMPARE(run.fakes.dialogs.shown().size(), 4);
        QVERIFY2(run.fakes.dialogs.shown().last().contains(QStringLiteral(
                     "ほかの場所での変更は、すべてこちらのデータにも入っていました。")),
                 qPrintable(run.fakes.dialogs.shown().last()));
        // The copy was merged, so it is removed from the folder.
        QVERIFY(!folder.exists(copy));
    }

    // Another computer's journal in the shared folder is neither offered, changed nor removed.
    // This run writes and removes only its own.
    void onlyThisComputersJournalIsOfferedAndRemoved()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        // The other PC runs on the same sync folder and journals its changes.
        folder.write(otherPcJournal, journalOf(journalText));
        ProgramRun run(folder);
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        QCOMPARE(run.vault().dataText(), storedText);
        run.vault().entries().remove(0);
        run.fakes.clock.advanceSeconds(1);
        run.program->journal().waitUntilWritten();
        // This run's journal holds this run's text, under this computer's name.
        QCOMPARE(journalTexts(folder, journalFile).text, run.vault().dataText());
        QCOMPARE(folder.read(otherPcJournal), journalOf(journalText));
        // The program never writes the untagged name.
        QVERIFY(!folder.exists(sharedJournal));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        QVERIFY(!folder.exists(journalFile));
        // Still untouched after this run's clean end.
        QCOMPARE(folder.read(otherPcJournal), journalOf(journalText));
    }

    void theJournalOfAnEarlierVersionIsOfferedOnce_data()
    {
        QTest::addColumn<platform::Answer>("answer");
        QTest::addColumn<QByteArray>("savedText");
        // Yes takes the old journal's text, which the save at close writes.
        QTest::newRow("restored") << platform::Answer::Yes << journalText;
        // No keeps the data file's text; the old journal goes to a backup.
        QTest::newRow("kept") << platform::Answer::No << storedText;
    }

    void theJournalOfAnEarlierVersionIsOfferedOnce()
    {
        QFETCH(platform::Answer, answer);
        QFETCH(QByteArray, savedText);
        WorkFolder folder;
        prepareLaterRun(folder);
        // An earlier version kept the data text alone, under one name for all.
        folder.write(sharedJournal, encoded(journalText));
        ProgramRun run(folder, nullptr, [answer](platform::FakePlatform& fakes) {
            fakes.dialogs.queueAnswer(answer);
        });
        QCOMPARE(run.fakes.dialogs.shown().first(), restoreQuestion);
        QCOMPARE(run.vault().dataText(), savedText);
        const QString backup = sharedJournal + QStringLiteral(".20240305.bak");
        // With No, the old journal is moved to its backup at once; with Yes, it stays under its
        // name until the save.
        if (answer == platform::Answer::No)
            QCOMPARE(folder.read(backup), encoded(journalText));
        else
            QCOMPARE(folder.read(sharedJournal), encoded(journalText));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        QCOMPARE(folder.readDataText(), savedText);
        // Neither the old name nor this computer's journal is left, whichever answer was given.
        QVERIFY(!folder.exists(sharedJournal));
        QVERIFY(!folder.exists(journalFile));
        // The backup exists only when the restore was declined.
        QCOMPARE(folder.exists(backup), answer == platform::Answer::No);
    }

    // When this computer's journal and an earlier version's journal are both present, only this
    // computer's is offered. The older one is moved to a dated backup, and a note says where.
    void theJournalOfAnEarlierVersionBesideThisComputersIsKept()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        folder.write(journalFile, journalOf(journalText));
        // Scrambled text only, in the earlier format.
        folder.write(sharedJournal, encoded(storedText + "old,,,,,,2024/01/01,\r\n"));
        ProgramRun run(folder, nullptr, [](platform::FakePlatform& fakes) {
            fakes.dialogs.queueAnswer(platform::Answer::Yes);
        });
        const QString sharedBackup = sharedJournal + QStringLiteral(".20240305.bak");
        QCOMPARE(run.fakes.dialogs.shown(),
                 (QStringList{
                     restoreQuestion,
                     QStringLiteral("message: 前回、保存されずに終了した変更は %1 に残しました。")
                         .arg(shown(folder, sharedBackup))}));
        QCOMPARE(run.vault().dataText(), journalText);
        QCOMPARE(folder.read(sharedBackup), encoded(storedText + "old,,,,,,2024/01/01,\r\n"));
        QVERIFY(!folder.exists(sharedJournal));
    }

    // Four cases: recovered work from a journal or from a conflict copy, dropped either by
    // reloading or by ending without saving.
    void recoveredWorkIsKeptBeforeItIsDropped_data()
    {
        QTest::addColumn<bool>("fromConflictCopy");
        QTest::addColumn<bool>("byReload");
        QTest::newRow("journal, reload") << false << true;
        QTest::newRow("journal, end without saving") << false << false;
        QTest::newRow("conflict copy, reload") << true << true;
        QTest::newRow("conflict copy, end without saving") << true << false;
    }

    // Before recovered work is dropped, the current data is saved as a backup in journal form with
    // the data file as its base. A note names the backup.
    void recoveredWorkIsKeptBeforeItIsDropped()
    {
        QFETCH(bool, fromConflictCopy);
        QFETCH(bool, byReload);
        WorkFolder folder;
        prepareLaterRun(folder);
        if (fromConflictCopy)
            folder.writeDataText(storedText + "three,l3,p3,,,,2024/03/04,\r\n");
        else
            folder.write(journalFile, journalOf(journalText));
        const QString copy = QStringLiteral("data/data.sync-conflict-20240304-101010-ABCDEFG.tvl");
        if (fromConflictCopy) {
            folder.write(copy, folder.read(QStringLiteral("data/data.tvl")));
            // Once the copy exists, the data file returns to storedText, so the copy holds the one
            // extra entry.
            folder.writeDataText(storedText);
        }
        ProgramRun run(folder, nullptr, [](platform::FakePlatform& fakes) {
            // One Yes answers either the restore question or the merge question, whichever the
            // case brings up.
            fakes.dialogs.queueAnswer(platform::Answer::Yes); // restore, or merge the copy
        });
        const QByteArray recovered =
            fromConflictCopy ? storedText + "three,l3,p3,,,,2024/03/04,\r\n" : journalText;
        QCOMPARE(run.vault().dataText(), recovered);
        // Forget the start-up boxes, so the checks below see only what dropping the work shows.
        run.fakes.dialogs.clearShown();
        const QString backup = journalFile + QStringLiteral(".20240305.bak");
        const QString kept =
            QStringLiteral("復元した前回の変更や、まとめた競合コピーの内容を含む今のデータを %1 "
                           "に残しました。")
                .arg(shown(folder, backup));
        if (byReload) {
            run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
            // "N4" is the menu action whose message names reloading the data as it was at
            // start-up.
            run.windows().mainForm->action(QStringLiteral("N4"))->trigger();
            // mid(1) skips the confirmation answered by the queued Yes.
            QCOMPARE(run.fakes.dialogs.shown().mid(1),
                     (QStringList{QStringLiteral("message: 「ﾃﾞｰﾀを起動時に戻す」の前に、") + kept,
                                  QStringLiteral("message: 今回の起動時の状態に戻しました。")}));
            QCOMPARE(run.vault().dataText(), storedText);
            // The next journal write holds the data file's state; the backup stays.
            run.fakes.clock.advanceSeconds(1);
            run.program->journal().waitUntilWritten();
            // After the reload, the journal is written again with the data file's text.
            QCOMPARE(journalTexts(folder, journalFile).text, storedText);
        } else {
            run.fakes.dialogs.queueAnswer(platform::Answer::No);
            QVERIFY(run.windows().mainForm->close());
            // No at the close question means ending without saving; the note comes before the end.
            QCOMPARE(run.fakes.dialogs.shown().mid(1),
                     QStringList{QStringLiteral("message: 保存せずに終了するため、") + kept});
            QVERIFY(!folder.exists(journalFile));
            QCOMPARE(folder.readDataText(), storedText);
        }
        // The backup is in journal form, so journalTexts can read it; its base is the data file's
        // text.
        const JournalTexts backupTexts = journalTexts(folder, backup);
        QCOMPARE(backupTexts.text, recovered);
        QCOMPARE(backupTexts.base, storedText);
    }

    // A changed start-up password seals the next journal write. After a crash, the journal then
    // asks for that password, apart from the data file's.
    void aChangedPasswordSealsTheNextJournalWriteAndOpensItAfterACrash()
    {
        const QByteArray oldText = "d,d,d,d\r\nold pw\r\none,l1,p1,,,,2024/01/02,\r\n";
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeEncryptedDataText(oldText, "old pw");
        QByteArray changedText;
        {
            ProgramRun run(folder);
            logIn(run, QStringLiteral("old pw"));
            run.vault().entries().appendLine("two,l2,p2,,,,2024/03/05,");
            run.fakes.clock.advanceSeconds(1);
            run.program->journal().waitUntilWritten();
            // Before the change, the journal opens with the data file's password.
            QVERIFY(!openedWith(parseJournalFile(folder.read(journalFile), journalFile).dataBytes,
                                "old pw")
                         .isEmpty());
            // The password changes; the program then dies before saving.
            run.vault().setStartupPassword("new pw");
            // The text after the change, including the new password line.
            changedText = run.vault().dataText();
            run.fakes.clock.advanceSeconds(1);
            run.program->journal().waitUntilWritten();
            const JournalFile journal = parseJournalFile(folder.read(journalFile), journalFile);
            // Both parts of the journal are re-sealed, the base as well as the data; neither opens
            // with the old password.
            for (const QByteArray& sealed : {journal.dataBytes, journal.base.bytes})
                QVERIFY(openedWith(sealed, "old pw").isNull());
            QCOMPARE(openedWith(journal.dataBytes, "new pw"), changedText);
            // The base holds the data file's text unchanged, sealed under the new password.
            QCOMPARE(openedWith(journal.base.bytes, "new pw"), oldText);
        }
        // The data file still opens with the old password; the journal asks
        // for the one it was sealed under.
        ProgramRun run(folder);
        const QString prompt = QStringLiteral(
            "前回、保存されずに終了した変更の記録は、データファイルとは違う起動時パスワード"
            "（前回、保存する前に変更したもの）で暗号化されています。そのパスワードを入力して下さい"
            "。");
        // The first answer is wrong for the journal and gets the "wrong password" prompt; the
        // second opens it.
        run.fakes.dialogs.queueText(QStringLiteral("old pw"));
        run.fakes.dialogs.queueText(QStringLiteral("new pw"));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        // The login itself still takes the data file's old password.
        logIn(run, QStringLiteral("old pw"));
        QCOMPARE(run.fakes.dialogs.shown(),
                 (QStringList{QStringLiteral("password: ") + prompt,
                              QStringLiteral("password: パスワードが違います。\n") + prompt,
                              restoreQuestion}));
        // The restored text is the one with the new password line.
        QCOMPARE(run.vault().dataText(), changedText);
    }

    // While the data file is encrypted, a journal without encryption (left
    // by a run before the encryption, or planted) brings its entries after
    // saying so, never its start-up password line.
    void anUnencryptedJournalNeverBringsThePassword()
    {
        const QByteArray dataText = "d,d,d,d\r\npw\r\none,l1,p1,,,,2024/01/02,\r\n";
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeEncryptedDataText(dataText, "pw");
        // Plain scrambled journal whose password line is empty, based on the encrypted file's
        // text.
        folder.write(
            journalFile,
            journalOf("d,d,d,d\r\n\r\none,l1,p1,,,,2024/01/02,\r\ntwo,l2,p2,,,,2024/03/05,\r\n",
                      dataText));
        ProgramRun run(folder);
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        logIn(run, QStringLiteral("pw"));
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList{restoreQuestion +
                             QStringLiteral("\n\nこの変更の記録は暗号化されていません。復元しても、"
                                            "起動時のパスワードは取り込まず、データファイルは"
                                            "暗号化したままです。")});
        // The empty password line in the journal is not taken; the vault keeps "pw".
        QCOMPARE(run.vault().startupPassword(), QByteArray("pw"));
        QCOMPARE(run.vault().entries().size(), 2);
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        // The save keeps the encryption and adds the entry from the journal.
        QCOMPARE(folder.readEncryptedDataText("pw"), dataText + "two,l2,p2,,,,2024/03/05,\r\n");
    }

    // Another PC's save that arrived unencrypted and was declined at the
    // shutdown stays out when the save after it failed and the run ended
    // unsaved: the restore at the next start neither takes its entries nor
    // brings back what the run had deleted.
    void aDeclinedUnencryptedArrivalStaysOutOfTheRestore()
    {
        const QByteArray dataText =
            "d,d,d,d\r\npw\r\none,l1,p1,,,,2024/01/02,\r\ntwo,l2,p2,,,,2024/01/02,\r\n";
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeEncryptedDataText(dataText, "pw");
        {
            // The first run: log in, delete "two", journal the deletion, then plant an unencrypted
            // file in place of the data file.
            ProgramRun run(folder);
            logIn(run, QStringLiteral("pw"));
            run.vault().entries().remove(1);
            run.fakes.clock.advanceSeconds(1);
            run.program->journal().waitUntilWritten();
            folder.writeDataText("d,d,d,d\r\n\r\none,l1,p1,,,,2024/01/02,\r\n"
                                 "two,l2,p2,,,,2024/01/02,\r\nplanted,x,p3,,,,2024/03/05,\r\n");
            // Makes the save's final rename fail, so the run ends unsaved.
            write_faults::inject(write_faults::Step::Rename, 0,
                                 folder.file(QStringLiteral("data/data.tvl")));
            run.fakes.dialogs.queueAnswer(platform::Answer::Yes); // save and end
            run.fakes.dialogs.queueAnswer(platform::Answer::No);  // not the unencrypted file
            run.fakes.dialogs.queueAnswer(platform::Answer::Yes); // end without the save
            // The return value of close is not checked here; the box count and the end count below
            // are.
            run.windows().mainForm->close();
            write_faults::clear();
            // Five boxes: the three queued answers and two more, the fourth being an error report.
            QCOMPARE(run.fakes.dialogs.shown().size(), 5);
            QVERIFY2(run.fakes.dialogs.shown()[3].startsWith(QStringLiteral("error: ")),
                     qPrintable(run.fakes.dialogs.shown()[3]));
            QCOMPARE(run.fakes.process.endCount, 1);
        }
        // The data file now has no start-up password: the journal asks for its own.
        ProgramRun run(folder, nullptr, [](platform::FakePlatform& fakes) {
            fakes.dialogs.queueText(QStringLiteral("pw"));
            fakes.dialogs.queueAnswer(platform::Answer::Yes);
        });
        QCOMPARE(run.fakes.dialogs.shown().size(), 2);
        QVERIFY2(run.fakes.dialogs.shown()[1].startsWith(restoreQuestion),
                 qPrintable(run.fakes.dialogs.shown()[1]));
        // Only "one" is left, with the password line: "two" stays deleted and "planted" is not
        // taken.
        QCOMPARE(run.vault().dataText(),
                 QByteArray("d,d,d,d\r\npw\r\none,l1,p1,,,,2024/01/02,\r\n"));
    }

    // Cancelling the journal's password prompt keeps the journal's bytes under a dated backup name
    // and starts from the data file.
    void aJournalWhosePasswordIsNotGivenIsKept()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeEncryptedDataText(loginDataText, "open sesame");
        {
            ProgramRun run(folder);
            logIn(run, QStringLiteral("open sesame"));
            // The journal is sealed under "changed", which differs from the data file's password.
            run.vault().setStartupPassword("changed");
            run.fakes.clock.advanceSeconds(1);
            run.program->journal().waitUntilWritten();
        }
        const QByteArray journal = folder.read(journalFile);
        ProgramRun run(folder);
        // Cancel answers the journal's password prompt, which comes after the login.
        run.fakes.dialogs.queueCancel();
        logIn(run, QStringLiteral("open sesame"));
        // The prompt and the error box.
        QCOMPARE(run.fakes.dialogs.shown().size(), 2);
        const QString backup = journalFile + QStringLiteral(".20240305.bak");
        QCOMPARE(
            run.fakes.dialogs.shown().last(),
            QStringLiteral("error: 前回、保存されずに終了した変更の記録（%1）を読み込めませんで"
                           "した。\n%1 を開くためのパスワードが入力されませんでした。\n\n"
                           "前回、保存されずに終了した変更は %2 に残しました。"
                           "データファイルの内容で起動します。")
                .arg(shown(folder, journalFile), shown(folder, backup)));
        // The backup holds the journal file's bytes unchanged.
        QCOMPARE(folder.read(backup), journal);
        QCOMPARE(run.vault().dataText(), loginDataText);
    }

    // Start-up removes leftover temporary files from interrupted saves of this computer's journal,
    // the untagged journal and backups. It leaves other computers' files and look-alike files of
    // the user's.
    void startUpRemovesTheTemporaryFilesOfKilledJournalAndBackupSaves()
    {
        WorkFolder folder;
        prepareLaterRun(folder);
        const QByteArray dataFile = folder.read(QStringLiteral("data/data.tvl"));
        // Saves killed right before their rename, as the program makes them.
        const QStringList killed{journalFile, journalFile + QStringLiteral(".20240305-2.bak"),
                                 QStringLiteral("data/data.tvl.20240305.bak"), sharedJournal,
                                 otherPcJournal};
        for (const QString& relative : killed) {
            // The Crash step makes saveWholeFile throw FileError after writing its temporary file
            // and before the rename, leaving the temporary file behind.
            write_faults::inject(write_faults::Step::Crash, 0, folder.file(relative));
            QVERIFY_THROWS_EXCEPTION(FileError, saveWholeFile(folder.file(relative), "whole list"));
        }
        write_faults::clear();
        // Look-alikes of the user's.
        const QStringList usersOwn{QStringLiteral(".data.tvl.backup.saving-AbCdEf"),
                                   QStringLiteral(".data.tvl.unsaved.old.saving-AbCdEf"),
                                   QStringLiteral(".data.tvl.2024.bak.saving-AbCdEf")};
        for (const QString& name : usersOwn)
            folder.write(QStringLiteral("data/") + name, "user's");
        const QStringList before = dataFolderFiles(folder);
        // The two real files plus one temporary file for each killed save, plus the three
        // look-alikes: 2 + 5 + 3 = 10.
        QCOMPARE(before.size(), 2 + killed.size() + usersOwn.size());
        ProgramRun run(folder);
        QStringList expected{QStringLiteral("data.tvl"), QStringLiteral("task.tvl")};
        expected += usersOwn;
        // The other PC removes its own at its start.
        for (const QString& name : before) {
            if (name.startsWith(QStringLiteral(".data.tvl.other-pc.unsaved.saving-")))
                expected.append(name);
        }
        expected.sort();
        QCOMPARE(dataFolderFiles(folder), expected);
        // Cleaning up at start-up does not touch the data file.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataFile);
    }
};

// The class is declared in this .cpp file, so the moc output included below is needed for
// Q_OBJECT.
QTEST_MAIN(TestRecoveryJournal)
#include "test_recovery_journal.moc"
