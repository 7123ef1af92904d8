// Start-up reading and shutdown writing of the data and task files, the
// state handed over to the later windows, and the main window's own commands.
#include "app/program_lock.h"
#include "fixtures.h"
#include "ui/common/shared_steps.h"
#include "write_faults.h"

#include "store/settings/options.h"
#include "store/text/cp932.h"
#include "ui/editor/defaults_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/kidoupass_form.h"
#include "ui/password/setpass_form.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {

const QByteArray storedText = "dLogin,dPass,dMail,dGenre\r\n"
                              "\r\n"
                              "one,l1,p1,u1,m1,g1,2024/01/02,\r\n"
                              "two,l2,p2,u2,m2,g2,2024/01/02,2024/02/03\r\n";

// The question after a shutdown save that failed before the data file was written.
QString dataFileUnchangedQuestion(const WorkFolder& folder)
{
    // The fake dialogs record each question as "kind: text". The path goes through
    // toNativeSeparators so the expected text matches the program's message on every platform.
    return QStringLiteral(
               "confirmDefaultNo: データを保存できなかったため、ディスク上のデータファイル"
               "（%1）は変更されていません。今回の起動後の変更は保存されていません。\n\n"
               "保存せずに終了しますか？\n"
               "「いいえ」を選ぶと終了せずに戻ります。原因を取り除いてからもう一度終了"
               "すると、保存できます。")
        .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("data/data.tvl"))));
}

// The question after a shutdown save that wrote the data file but not the task file.
QString taskFileNotSavedQuestion(const WorkFolder& folder)
{
    // This question is expected only when the data file was written, so a test that gets it must
    // also find the new data on disk.
    return QStringLiteral("confirmDefaultNo: データファイルは保存しましたが、設定ファイル（%1）を"
                          "保存できませんでした。ウィンドウの位置などの設定（起動時パスワードを"
                          "設定済みかどうかを含む）は、今回の内容が保存されていません。\n\n"
                          "設定を保存せずに終了しますか？\n"
                          "「いいえ」を選ぶと終了せずに戻ります。")
        .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("data/task.tvl"))));
}

} // namespace

// Each slot builds its own WorkFolder and ProgramRun and queues dialog answers before the action
// that asks, because the question is shown inside that call. It then checks the files on disk, the
// fake clipboard and how many times the fake process ended.
class TestShutdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // Faults are cleared first so that a fault injected by a failing test cannot reach the
        // next test or data row.
        write_faults::clear();
        CHECK_EVERY_DIALOG_ANSWERED();
    }

    // With no task file and no data folder, the program runs as a first start: default options,
    // and the set-password window in front.
    void firstStartWithNoDataFolder()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;
        QCOMPARE(main.pos(), QPoint(264, 121));
        QVERIFY(!main.action(QStringLiteral("mnuWindows"))->isChecked());
        QVERIFY(!main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(run.windows().option->options(), Options());
        // The first-run window took over: flag set, main window disabled, list uncovered.
        QVERIFY(run.windows().setpass->isVisible());
        QVERIFY(!main.isEnabled());
        QCOMPARE(vault.startupFlag(), QByteArray("1"));
        QVERIFY(main.coverPanel()->isHidden());
        QVERIFY(!run.windows().kidoupass->isVisible());
        // The focus timer runs here but is idle in a later run without a password.
        QVERIFY(main.focusTimer().isActive());
        QCOMPARE(vault.entries().size(), 0);
        QCOMPARE(main.counterText(), QStringLiteral("・登録件数 >> 0 件"));
        // Starting creates nothing on disk; the data folder appears only when a shutdown saves.
        QVERIFY(!folder.exists(QStringLiteral("data")));
    }

    void laterRunReadsTheDataFileAndHandsItOver()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // This file has its own defaults line and password line, followed by the two entries from
        // storedText.
        folder.writeDataText("dL,,dM,dG\r\nSecret, pw\r\n" +
                             storedText.mid(storedText.indexOf("one")));
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;
        QCOMPARE(vault.entries().size(), 2);
        // Index 1 is "two", so entries are counted after the two header lines.
        QCOMPARE(vault.entries().title(1), QByteArray("two"));
        QCOMPARE(vault.startupPassword(), QByteArray("Secret, pw"));
        QCOMPARE(main.counterText(), QStringLiteral("・登録件数 >> 2 件"));
        // The defaults window shows line 0, which the vault keeps.
        QCOMPARE(run.windows().defaults->defaultsLine(), QByteArray("dL,,dM,dG"));
        QCOMPARE(vault.defaultsLine(), QByteArray("dL,,dM,dG"));
        // A start-up password is asked: covered and disabled under the login window.
        QVERIFY(run.windows().kidoupass->isVisible());
        QVERIFY(!main.isEnabled());
        QVERIFY(!main.coverPanel()->isHidden());
        QVERIFY(!run.windows().setpass->isVisible());
    }

    // An empty password line means no login window, so the main window can be used at once.
    void laterRunWithoutPasswordIsUsableAtOnce()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        QVERIFY(main.isEnabled());
        QVERIFY(main.coverPanel()->isHidden());
        QVERIFY(!run.windows().kidoupass->isVisible());
        QVERIFY(!run.windows().setpass->isVisible());
        QVERIFY(!main.focusTimer().isActive());
    }

    void savingShutdownWritesBothFilesAndClearsTheClipboard()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;
        // The raw line is stored as given and written back verbatim with CRLF after the last
        // stored entry.
        vault.entries().appendLine("three,,p3,,,,2024/03/05,");
        vault.setStartupPassword("new pw");
        // The copy is placed on the fake clipboard directly. A saving shutdown still replaces it.
        run.fakes.clipboard.setText(QStringLiteral("p1"), platform::Clipboard::Content::Secret);
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(main.close());
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList{QStringLiteral(
                     "confirmWithCancel: 現在のデータを保存してから終了しますか？")});
        // The defaults line comes from what was read at start, the password line from the vault's
        // new value, then the old entries and the appended one in order.
        QCOMPARE(folder.readDataText(), "dLogin,dPass,dMail,dGenre\r\nnew pw\r\n" +
                                            storedText.mid(storedText.indexOf("one")) +
                                            "three,,p3,,,,2024/03/05,\r\n");
        // Unchanged settings round-trip byte for byte, so the fixture file equals what shutdown
        // writes.
        QCOMPARE(folder.read(QStringLiteral("data/task.tvl")), laterRunTaskFile());
        // After the shutdown the clipboard holds a single space, not an empty string.
        QCOMPARE(run.fakes.clipboard.text(), QStringLiteral(" "));
        QCOMPARE(run.fakes.process.endCount, 1);
    }

    void firstRunShutdownWritesTheElevenLineTaskFile()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        QVERIFY(run.passFirstRun());
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        // A first run's shutdown writes the same task file as the fixture, so later-run tests
        // start from what a first run leaves.
        QCOMPARE(folder.read(QStringLiteral("data/task.tvl")), laterRunTaskFile());
        // With nothing entered, the data file holds only an empty defaults line (three commas) and
        // an empty password line.
        QCOMPARE(folder.readDataText(), QByteArray(",,,\r\n\r\n"));
    }

    void answeringNoWritesNothing()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        const QByteArray dataBefore = folder.read(QStringLiteral("data/data.tvl"));
        ProgramRun run(folder);
        // Both changes, the cleared list and the toggled always-on-top setting, would show on disk
        // if いいえ wrote anything.
        run.windows().vault.entries().clear();
        run.windows().mainForm->action(QStringLiteral("mnuWindows"))->trigger();
        run.fakes.clipboard.setText(QStringLiteral("p1"), platform::Clipboard::Content::Secret);
        run.fakes.dialogs.queueAnswer(platform::Answer::No);
        QVERIFY(run.windows().mainForm->close());
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataBefore);
        QCOMPARE(folder.read(QStringLiteral("data/task.tvl")), laterRunTaskFile());
        // Unlike the saving shutdown above, いいえ leaves the directly placed text on the clipboard.
        QCOMPARE(run.fakes.clipboard.text(), QStringLiteral("p1"));
        QCOMPARE(run.fakes.process.endCount, 1);
    }

    // The countdown ends with the program: while copies are cleared after a
    // time, every end takes the program's copy off; with clearing off, いいえ
    // leaves the clipboard alone, so the user may quit and paste.
    void everyEndTakesTheCopyOffWhileClearingIsOn_data()
    {
        // way chooses how the program ends; seconds is the clipboard-clear delay (0 turns clearing
        // off); userCopiedSince puts a plain copy over the program's; left is the expected
        // clipboard text afterwards.
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("userCopiedSince");
        QTest::addColumn<QString>("left");
        QTest::newRow("いいえ at the question, clearing on") << "No" << 30 << false << "";
        QTest::newRow("いいえ at the question, clearing off") << "No" << 0 << false << "p1";
        // The user's own copy stays, so only the program's copy is taken off.
        QTest::newRow("いいえ, clearing on, the user's own copy since")
            << "No" << 30 << true << "theirs";
        QTest::newRow("the login window's end button while locked, clearing on")
            << "login" << 30 << false << "";
        // This row expects a single space, as a saving shutdown leaves, while いいえ with clearing on
        // leaves an empty string.
        QTest::newRow("ending after a failed save, clearing on")
            << "failed save" << 30 << false << " ";
    }
    void everyEndTakesTheCopyOffWhileClearingIsOn()
    {
        QFETCH(QString, way);
        QFETCH(int, seconds);
        QFETCH(bool, userCopiedSince);
        QFETCH(QString, left);
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // For the login way, the empty password line after the defaults line becomes "sesame", so
        // the run starts locked behind the login window.
        folder.writeDataText(way == QStringLiteral("login")
                                 ? QByteArray(storedText).replace("\r\n\r\n", "\r\nsesame\r\n")
                                 : storedText);
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        if (way == QStringLiteral("login")) {
            // Typing into the login window's edit and checking it unlocks the run before the copy
            // is made.
            QTest::keyClicks(
                run.windows().kidoupass->findChild<QLineEdit*>(QStringLiteral("Edit2")),
                QStringLiteral("sesame"));
            run.windows().kidoupass->checkPassword();
        }
        Options options = run.windows().option->options();
        options.clipboardClearSeconds = seconds;
        // Only the いいえ way gets a save question. In the failed-save way the single queued Yes
        // answers the end-without-saving question instead.
        options.confirmActions = way == QStringLiteral("No");
        run.windows().option->setOptions(options);
        main.selectIndex(0);
        main.showSelectedEntry();
        // The copy goes through the program's own command so that the clear countdown applies to
        // it.
        main.copyPassword();
        QCOMPARE(run.fakes.clipboard.text(), QStringLiteral("p1"));
        if (userCopiedSince)
            run.fakes.clipboard.setText(QStringLiteral("theirs"),
                                        platform::Clipboard::Content::Plain);
        if (way == QStringLiteral("No")) {
            run.fakes.dialogs.queueAnswer(platform::Answer::No);
            QVERIFY(main.close());
        } else if (way == QStringLiteral("login")) {
            // The lock command brings back the login window, and the program is ended from there
            // without closing the main window.
            main.action(QStringLiteral("lock1"))->trigger();
            QVERIFY(run.program->lock().isLocked());
            run.windows().kidoupass->endProgram();
        } else {
            // The fault is on creating the data file, so the save fails before anything is
            // written.
            write_faults::inject(write_faults::Step::Create, 0,
                                 folder.file(QStringLiteral("data/data.tvl")));
            run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
            QVERIFY(main.close());
            // The messages are dropped so this row checks only the outcome; the failure messages
            // are checked in their own tests.
            run.fakes.dialogs.clearShown();
        }
        QCOMPARE(run.fakes.process.endCount, 1);
        QCOMPARE(run.fakes.clipboard.text(), left);
    }

    void cancelKeepsTheWindowOpen()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        QVERIFY(run.passFirstRun());
        run.fakes.dialogs.queueAnswer(platform::Answer::Cancel);
        // close() returning false means the window refused to close. Nothing is written, the
        // process does not end, and the clipboard is never set.
        QVERIFY(!run.windows().mainForm->close());
        QVERIFY(!folder.exists(QStringLiteral("data")));
        QCOMPARE(run.fakes.process.endCount, 0);
        QCOMPARE(run.fakes.clipboard.setCount(), 0);
    }

    void withoutConfirmActionsSavesWithoutAsking()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        QVERIFY(run.passFirstRun());
        Options options = run.windows().option->options();
        // With confirmations off, closing saves straight away, shows no dialog and clears the
        // clipboard.
        options.confirmActions = false;
        run.windows().option->setOptions(options);
        QVERIFY(run.windows().mainForm->close());
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        QVERIFY(folder.exists(QStringLiteral("data/data.tvl")));
        QCOMPARE(run.fakes.clipboard.text(), QStringLiteral(" "));
    }

    void failedWriteKeepsTheOldFileAndTheWindowOpen()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        const QByteArray dataBefore = folder.read(QStringLiteral("data/data.tvl"));
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;
        vault.entries().remove(0);
        main.move(10, 20);
        run.fakes.clipboard.setText(QStringLiteral("p1"), platform::Clipboard::Content::Secret);

        // The fault hits the write step rather than the create step, so the file is opened and
        // then fails.
        write_faults::inject(write_faults::Step::Write, 10);
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        // The first answer accepts saving; the second, いいえ, answers the unchanged-file question
        // and keeps the window open.
        run.fakes.dialogs.queueAnswer(platform::Answer::No); // stay open
        QVERIFY(!main.close());
        // Three dialogs appear: the save question, the write error and the unchanged-file
        // question.
        QCOMPARE(run.fakes.dialogs.shown().size(), 3);
        // Only the start is compared because the error message goes on after the file name.
        QVERIFY(run.fakes.dialogs.shown()[1].startsWith(
            QStringLiteral("error: ファイル %1 に書き込めません。")
                .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("data/data.tvl"))))));
        QCOMPARE(run.fakes.dialogs.shown()[2], dataFileUnchangedQuestion(folder));
        // The failed write leaves the old data file as it was, and the task file is not written
        // either.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataBefore);
        QCOMPARE(folder.read(QStringLiteral("data/task.tvl")), laterRunTaskFile());
        QCOMPARE(run.fakes.clipboard.text(), QStringLiteral("p1"));
        QCOMPARE(run.fakes.process.endCount, 0);

        // Closing again retries.
        write_faults::clear();
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        // The retry saves the changes made before the failure: the removed entry and the moved
        // window position.
        QVERIFY(main.close());
        QVERIFY(!folder.readDataText().contains("one,"));
        QVERIFY(folder.read(QStringLiteral("data/task.tvl")).contains("Left=10\r\nTop=20\r\n"));
    }

    void dataFolderThatCannotBeMadeIsReported()
    {
        WorkFolder folder;
        // A plain file named data stands where the folder should be, so the folder cannot be
        // created on save.
        folder.write(QStringLiteral("data"), "a file, not a folder");
        ProgramRun run(folder);
        QVERIFY(run.passFirstRun());
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        run.fakes.dialogs.queueAnswer(platform::Answer::No);
        QVERIFY(!run.windows().mainForm->close());
        // mid(1) skips the save question. The folder error is followed by the same unchanged-file
        // question as a failed write.
        QCOMPARE(
            run.fakes.dialogs.shown().mid(1),
            (QStringList{QStringLiteral("error: ディレクトリ%1が作れません。")
                             .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("data")))),
                         dataFileUnchangedQuestion(folder)}));
    }

    void lastingWriteFailureOffersToEndWithoutSaving_data()
    {
        // dataFileFails picks which of the two files cannot be created; endAnyway is the answer to
        // the second offer.
        QTest::addColumn<bool>("dataFileFails");
        QTest::addColumn<bool>("endAnyway");
        QTest::newRow("data file fails, stay open") << true << false;
        QTest::newRow("data file fails, end without saving") << true << true;
        QTest::newRow("task file fails, stay open") << false << false;
        QTest::newRow("task file fails, end without saving") << false << true;
    }
    void lastingWriteFailureOffersToEndWithoutSaving()
    {
        QFETCH(bool, dataFileFails);
        QFETCH(bool, endAnyway);
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        const QByteArray dataBefore = folder.read(QStringLiteral("data/data.tvl"));
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;
        // No question before saving, so closing alone cannot get past the failure.
        Options options = run.windows().option->options();
        options.confirmActions = false;
        run.windows().option->setOptions(options);
        vault.entries().remove(0);
        main.move(10, 20);
        run.fakes.clipboard.setText(QStringLiteral("p1"), platform::Clipboard::Content::Secret);
        const QString failing = folder.file(dataFileFails ? QStringLiteral("data/data.tvl")
                                                          : QStringLiteral("data/task.tvl"));
        // The fault stays injected through both closes, so every attempt fails in the same place.
        write_faults::inject(write_faults::Step::Create, 0, failing);

        // Every close fails again, and each time the way out is offered; the
        // default answer stays open.
        const QStringList shownOnce{QStringLiteral("error: ファイル %1 を作成できません")
                                        .arg(QDir::toNativeSeparators(failing)),
                                    dataFileFails ? dataFileUnchangedQuestion(folder)
                                                  : taskFileNotSavedQuestion(folder)};
        // いいえ is queued for the first offer, so the first close stays open whatever the row.
        run.fakes.dialogs.queueAnswer(platform::Answer::No);
        QVERIFY(!main.close());
        QCOMPARE(run.fakes.dialogs.shown(), shownOnce);
        run.fakes.dialogs.queueAnswer(endAnyway ? platform::Answer::Yes : platform::Answer::No);
        QCOMPARE(main.close(), endAnyway);
        // Each close shows the error and the question again, so after two closes the list is the
        // same pair twice.
        QCOMPARE(run.fakes.dialogs.shown(), shownOnce + shownOnce);
        QCOMPARE(run.fakes.process.endCount, endAnyway ? 1 : 0);
        // Ending clears a copied password as a saving shutdown does; staying keeps it.
        QCOMPARE(run.fakes.clipboard.text(),
                 endAnyway ? QStringLiteral(" ") : QStringLiteral("p1"));
        // What the question says is what is on disk.
        if (dataFileFails)
            QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), dataBefore);
        else
            QVERIFY(!folder.readDataText().contains("one,"));
        // The task file is unchanged in both cases, so a data-file failure stops the shutdown
        // before the task file is written.
        QCOMPARE(folder.read(QStringLiteral("data/task.tvl")), laterRunTaskFile());
    }

    void unreadDataFileIsKeptBeforeItIsReplaced()
    {
        WorkFolder folder;
        // The task file was lost: the flag reads "0" and the file is not read.
        folder.writeDataText(storedText);
        const QByteArray dataBefore = folder.read(QStringLiteral("data/data.tvl"));
        ProgramRun run(folder);
        QVERIFY(run.passFirstRun());
        QCOMPARE(run.windows().vault.entries().size(), 0);
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        // Before the unread file is overwritten, its old bytes are copied to a backup named after
        // the day.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305.bak")), dataBefore);
        QCOMPARE(folder.readDataText(), QByteArray(",,,\r\n\r\n"));

        // A second run on the same day keeps the next backup beside the first.
        folder.write(QStringLiteral("data/task.tvl"), QByteArray());
        folder.writeDataText(storedText);
        ProgramRun second(folder);
        QVERIFY(second.passFirstRun());
        second.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(second.windows().mainForm->close());
        // The first backup name is already taken, so the next one gets a -2 suffix instead of
        // overwriting it.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305-2.bak")), dataBefore);
    }

    void aFileThisRunReadIsNotBackedUp()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        ProgramRun run(folder);
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.windows().mainForm->close());
        // Only the two working files remain, so a file the run read is replaced without a backup
        // copy.
        QCOMPARE(QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files),
                 QStringList({QStringLiteral("data.tvl"), QStringLiteral("task.tvl")}));
    }

    void alwaysOnTopIsRestoredToggledAndSaved()
    {
        WorkFolder folder;
        // This task file has no other settings, and its position is far off screen. With
        // FormStyle=0 but Checked=1, the window starts on top.
        folder.write(QStringLiteral("data/task.tvl"),
                     "[MainForm]\r\nLeft=-50\r\nTop=9000\r\nFormStyle=0\r\n"
                     "[Kidou1]\r\nCaption=1\r\n[mnuWindows]\r\nChecked=1\r\n");
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        QCOMPARE(main.pos(), QPoint(-50, 9000)); // applied as it stands
        QVERIFY(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QAction* onTop = main.action(QStringLiteral("mnuWindows"));
        // Each trigger flips the window flag, so two triggers bring it back on.
        onTop->trigger();
        QVERIFY(!main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        onTop->trigger();
        QVERIFY(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(main.close());
        // The writer keeps the keys read, writes FormStyle=3 for the on-top state and adds a blank
        // line after each section.
        QCOMPARE(folder.read(QStringLiteral("data/task.tvl")),
                 QByteArray("[MainForm]\r\nLeft=-50\r\nTop=9000\r\nFormStyle=3\r\n\r\n"
                            "[Kidou1]\r\nCaption=1\r\n\r\n[mnuWindows]\r\nChecked=1\r\n\r\n"));
    }

    void exitCommandRunsTheShutdown()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        QVERIFY(run.passFirstRun());
        run.windows().mainForm->show();
        // Cancel ends the shutdown the exit command started: one question is shown and the window
        // stays visible.
        run.fakes.dialogs.queueAnswer(platform::Answer::Cancel);
        run.windows().mainForm->action(QStringLiteral("exit1"))->trigger();
        QCOMPARE(run.fakes.dialogs.shown().size(), 1);
        QVERIFY(run.windows().mainForm->isVisible());
    }

    void helperAsksForTheTopicOrTellsTheFileIsMissing()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        const WindowContext& windows = run.windows();
        // The help file is looked for in the work folder itself, not in data. While it is missing,
        // only a message is shown and no request is made.
        showHelpTopic(windows, 6);
        QCOMPARE(
            run.fakes.dialogs.shown(),
            QStringList{QStringLiteral("message: ヘルプファイル『tvlx.hlp』が見つかりません。")});
        QVERIFY(run.fakes.help.requests.isEmpty());
        folder.write(QStringLiteral("tvlx.hlp"), "<html></html>");
        showHelpTopic(windows, 6);
        // Topic 6 sends "topic 6" with the path, and topic 0 asks for the contents page instead.
        showHelpTopic(windows, 0);
        const QString helpFile = folder.file(QStringLiteral("tvlx.hlp"));
        QCOMPARE(run.fakes.help.requests, QStringList({QStringLiteral("topic 6 ") + helpFile,
                                                       QStringLiteral("contents ") + helpFile}));
    }

    void reloadReturnsToTheStartUpState()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(storedText);
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;
        vault.entries().clear();
        vault.setStartupPassword("changed");
        // This question is shown on every call, whether the answer is いいえ or はい.
        const QString question = QStringLiteral(
            "confirm: 誤って削除しまった時などで修正が効かなくなった場合のみ利用して下さい。"
            "データを今回の起動時と同じ状況に戻しますがよろしいですか？");

        // いいえ leaves the cleared list as it is.
        run.fakes.dialogs.queueAnswer(platform::Answer::No);
        main.reloadToStartUp();
        QCOMPARE(vault.entries().size(), 0);

        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        main.reloadToStartUp();
        QCOMPARE(vault.entries().size(), 2);
        QCOMPARE(vault.entries().line(0), QByteArray("one,l1,p1,u1,m1,g1,2024/01/02,"));
        // The password comes back to the empty line on disk, not the value set during the run.
        QCOMPARE(vault.startupPassword(), QByteArray());
        QCOMPARE(main.counterText(), QStringLiteral("・登録件数 >> 2 件"));
        // The input defaults are not read again.
        QCOMPARE(run.windows().defaults->defaultsLine(), QByteArray("dLogin,dPass,dMail,dGenre"));
        // The success message follows only the はい answer.
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList({question, question,
                              QStringLiteral("message: 今回の起動時の状態に戻しました。")}));
    }

    void reloadWithoutADataFileChangesNothing()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;
        // With no data file there is nothing to return to: the question is shown, but the added
        // entry stays and no success message follows.
        vault.entries().appendLine("x,,p,,,,2024/03/05,");
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        main.reloadToStartUp();
        QCOMPARE(vault.entries().size(), 1);
        QCOMPARE(run.fakes.dialogs.shown().size(), 1);
        QCOMPARE(main.counterText(), QStringLiteral("・登録件数 >> 1 件"));
    }

    void unreadableDataFileIsReportedAndTheRunGoesOn()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // A folder made at the data file's path makes reading it fail.
        QDir().mkpath(folder.file(QStringLiteral("data/data.tvl"))); // a folder in its place
        ProgramRun run(folder);
        QCOMPARE(
            run.fakes.dialogs.shown(),
            QStringList{QStringLiteral("error: ") +
                        QDir::toNativeSeparators(folder.file(QStringLiteral("data/data.tvl"))) +
                        QStringLiteral("の情報の取得に失敗しました。")});
        // The run goes on with an empty list and no cover, since no start-up password was read.
        QCOMPARE(run.windows().vault.entries().size(), 0);
        QVERIFY(run.windows().mainForm->coverPanel()->isHidden());
    }

    void workFolderEndsWithOneSeparator()
    {
        // A root path is returned as it is; a path without a trailing separator gets one, and one
        // that has it gets no second one.
        QCOMPARE(workFolderFrom(QStringLiteral("/")),
                 QDir::toNativeSeparators(QStringLiteral("/")));
        QCOMPARE(workFolderFrom(QStringLiteral("/tmp/x")),
                 QDir::toNativeSeparators(QStringLiteral("/tmp/x/")));
        QCOMPARE(workFolderFrom(QStringLiteral("/tmp/x/")),
                 QDir::toNativeSeparators(QStringLiteral("/tmp/x/")));
    }
};

QTEST_MAIN(TestShutdown)
#include "test_shutdown.moc"
