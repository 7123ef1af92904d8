// The encrypted data file through the real windows: switching it on and off
// in the options, the login that opens it, files it cannot read, the password
// change that re-keys it, the reload and the CSV notice.
#include "fixtures.h"

#include "store/security/encrypted_file.h"
#include "store/vault/vault.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/defaults_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"
#include "ui/password/setpass_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace encrypted_file;

namespace {

// Drives the encrypted data file through the program's real windows and checks what ends up on
// disk. Most tests build a WorkFolder, start a ProgramRun over it, log in, act through menus,
// buttons and keys, and then close with a save. Questions are answered ahead of time by queueing
// answers on the fake dialogs, and every text shown is recorded in order for exact comparison.
// `dataText` is the data file used throughout: a first line of defaults, the start-up password
// "pw" on the second line, then two entries.
const QByteArray dataText = "me,dp,me@example.jp,web\r\npw\r\n"
                            "site,me,p1,https://example.com/,,,2024/03/05,\r\n"
                            "bank,you,p2,,,,2024/03/05,2024/04/01\r\n";

// Each expected text begins with the kind of dialog the fakes record (message, confirm,
// confirmWithCancel, error, save), so a comparison checks both the kind and the wording. This
// notice is shown once, when the box is switched on with a start-up password set.
const QString switchedOn =
    QStringLiteral("message: 次回の保存から、データファイルを起動時のパスワードで暗号化します。"
                   "起動時のパスワードを忘れると、データを取り戻す方法はありません。");
// Switching off is a confirm question, so the answer queued before the click decides whether the
// box really goes off.
const QString switchOffQuestion =
    QStringLiteral("confirm: データファイルの暗号化をやめますか？次回の保存から、データファイルは"
                   "暗号化されずに（パスワードも含めて誰でも読める形で）保存されます。");
// The question asked when the main window closes; shutDownSaving answers it with Yes.
const QString saveQuestion =
    QStringLiteral("confirmWithCancel: 現在のデータを保存してから終了しますか？");

// Looks a child up by object name. A missing one stops the whole test binary through qFatal
// instead of failing a single check, so a renamed control is reported by name.
template <typename T> T* control(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("control %s missing", name);
    return found;
}

// The box lives in the options window. That window already exists before it is opened, which is
// why tests can read the box right after login.
QCheckBox* encryptBox(ProgramRun& run)
{
    return control<QCheckBox>(run.windows().option, "EncryptDataFile");
}

// Types `text` into the login field and releases Enter.
void login(ProgramRun& run, const QString& text)
{
    // Enter goes into the field itself, so the login is checked the way a user triggers it, not
    // through a button.
    auto* edit = run.windows().kidoupass->passwordEdit();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

bool loginRefused(ProgramRun& run)
{
    // All four must hold. The empty entry list shows that nothing from the data file reached the
    // vault while the login refused.
    return run.windows().kidoupass->isVisible() &&
           run.windows().kidoupass->incorrectLabel()->isVisible() &&
           !run.windows().mainForm->isEnabled() && run.vault().entries().isEmpty();
}

bool loggedIn(ProgramRun& run)
{
    // The hidden cover panel is part of the check, because the main window shows it while a
    // password window holds it.
    return !run.windows().kidoupass->isVisible() && run.windows().mainForm->isEnabled() &&
           run.windows().mainForm->coverPanel()->isHidden();
}

// The options window opened from the menu, the encryption box clicked.
void clickEncryption(ProgramRun& run)
{
    // A real mouse click, so the box's own handler runs along with any question or notice it
    // raises. Queue answers for those before calling this.
    run.windows().mainForm->action(QStringLiteral("option1"))->trigger();
    QTest::mouseClick(encryptBox(run), Qt::LeftButton, {}, QPoint(5, 9));
}

void confirmOptions(ProgramRun& run)
{
    // ToolButton1 is the button the "決定" data row below treats as confirming the options.
    control<QToolButton>(run.windows().option, "ToolButton1")->click();
}

void shutDownSaving(ProgramRun& run)
{
    // The answer is queued first because the save question is asked inside close(). Tests that
    // expect more questions on closing queue those answers too, in the order they are asked.
    run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
    run.windows().mainForm->close();
}

// Changes the start-up password in the change window opened from the options.
void changePassword(ProgramRun& run, const QString& previous, const QString& next)
{
    run.windows().mainForm->action(QStringLiteral("option1"))->trigger();
    // ToolButton4 in the options window opens the password change window.
    control<QToolButton>(run.windows().option, "ToolButton4")->click();
    Tchkidoupass* window = run.windows().chkidoupass;
    QTest::keyClicks(window->previousEdit(), previous);
    QTest::keyClicks(window->passwordEdit(), next);
    QTest::keyClicks(window->confirmationEdit(), next);
    window->okButton()->click();
}

// A later run's folder over an encrypted data file of `dataText` under "pw".
void encryptedFolder(WorkFolder& folder)
{
    // The task file of a later run, so start-up goes to the login and not to the first-run window.
    folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
    folder.writeEncryptedDataText(dataText, "pw");
}

QStringList filesIn(const WorkFolder& folder)
{
    // Hidden files are included, so the comparison also catches a stray file left in the data
    // folder.
    return QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden);
}

Header headerOf(const QByteArray& bytes)
{
    // A header that does not parse stops the run, because the salt and key settings it returns
    // would be meaningless.
    Header header;
    if (readHeader(bytes, header) != HeaderError::None)
        qFatal("not an encrypted file");
    return header;
}

} // namespace

// Each slot builds its own folder and run. A run is scoped in braces when its files must be
// written out, by closing, before the test reads them.
class TestEncryptedDataFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row, so an answer queued but never asked about
    // fails that row.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // A scrambled file read, switched on, saved encrypted, opened again only
    // through the login: defaults, suggestion lists and entries as before.
    void legacyFileSavedEncryptedThenOpenedThroughLogin()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // A plain data file and no option file, so the box starts off and the first run saves
        // without encryption until it is switched on.
        folder.writeDataText(dataText);
        {
            ProgramRun run(folder);
            login(run, QStringLiteral("pw"));
            QVERIFY(loggedIn(run));
            clickEncryption(run);
            QVERIFY(encryptBox(run)->isChecked());
            confirmOptions(run);
            // The vault switches to encryption as soon as the options are confirmed, and the
            // option file is written at that moment too, before any close.
            QCOMPARE(run.vault().protection(), DataFileProtection::Encrypted);
            QVERIFY(folder.read(QStringLiteral("data/option.tvl"))
                        .contains("[Encryption]\r\nEnabled=1\r\n"));
            shutDownSaving(run);
            // Exactly the switch-on notice, then the save question: confirming the options asks
            // nothing more.
            QCOMPARE(run.fakes.dialogs.shown(), QStringList({switchedOn, saveQuestion}));
        }
        const QByteArray bytes = folder.read(QStringLiteral("data/data.tvl"));
        QVERIFY(isEncryptedDataFile(bytes));
        // The header carries the key settings the fixtures use. The missing e-mail text shows the
        // body is not in clear.
        QCOMPARE(headerOf(bytes).params, testKdfParams);
        QVERIFY(!bytes.contains("me@example.jp"));
        QCOMPARE(folder.readEncryptedDataText("pw"), dataText);

        // A second run over the same folder: with no window answered yet, the login holds the main
        // window and the vault is still empty.
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        QVERIFY(w.kidoupass->isVisible());
        QVERIFY(!w.mainForm->isEnabled());
        QVERIFY(run.vault().entries().isEmpty());
        // Differs from "pw" only in case, and is refused.
        login(run, QStringLiteral("pW"));
        QVERIFY(loginRefused(run));
        login(run, QStringLiteral("pw"));
        QVERIFY(loggedIn(run));
        QCOMPARE(run.vault().dataText(), dataText);
        // Two entries, from the two lines after the password line.
        QCOMPARE(w.mainForm->counterText(), QStringLiteral("・登録件数 >> 2 件"));
        // The first line of `dataText` fills the defaults form with login "me", password "dp" and
        // genre "web". "you" from the second entry is offered among the login suggestions.
        QCOMPARE(w.defaults->loginCombo()->currentText(), QStringLiteral("me"));
        QCOMPARE(w.defaults->passwordEdit()->text(), QStringLiteral("dp"));
        QCOMPARE(w.defaults->genreCombo()->currentText(), QStringLiteral("web"));
        QVERIFY(w.defaults->loginCombo()->findText(QStringLiteral("you")) >= 0);
        // Still checked in the new run, from the option file the first run wrote. No dialog is
        // shown on the way in.
        QVERIFY(encryptBox(run)->isChecked());
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
    }

    void wrongPasswordsAreRefusedAndTheFileStays_data()
    {
        QTest::addColumn<QStringList>("wrong");
        // Case changes, a blank before or after, an empty attempt, and the text in the last row
        // all have to be refused.
        QTest::newRow("case") << QStringList{QStringLiteral("PW"), QStringLiteral("Pw")};
        QTest::newRow("blanks and empty")
            << QStringList{QStringLiteral(" pw"), QStringLiteral("pw "), QString()};
        QTest::newRow("the scrambled key text") << QStringList{QStringLiteral("tvl")};
    }
    void wrongPasswordsAreRefusedAndTheFileStays()
    {
        QFETCH(QStringList, wrong);
        WorkFolder folder;
        encryptedFolder(folder);
        const QByteArray before = folder.read(QStringLiteral("data/data.tvl"));
        {
            ProgramRun run(folder);
            for (const QString& text : wrong) {
                // Each wrong attempt has to leave the login up and the vault empty before the next
                // one is typed.
                login(run, text);
                QVERIFY(loginRefused(run));
            }
            // Leaving from the login ends the process once, and the bytes and file list below show
            // that nothing was written or added.
            run.windows().kidoupass->endButton()->click();
            QCOMPARE(run.fakes.process.endCount, 1);
        }
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), before);
        QCOMPARE(filesIn(folder),
                 QStringList({QStringLiteral("data.tvl"), QStringLiteral("task.tvl")}));
    }

    // A changed byte in the enciphered text fails the tag as a wrong password
    // does: the store cannot tell the two apart.
    void changedBodyIsRefusedAsAWrongPassword()
    {
        WorkFolder folder;
        encryptedFolder(folder);
        QByteArray bytes = folder.read(QStringLiteral("data/data.tvl"));
        // Flipping the lowest bit of one byte past the header keeps the file's length, so only the
        // check of the body's tag can catch the change.
        bytes[kHeaderSize + 3] = static_cast<char>(bytes[kHeaderSize + 3] ^ 0x01);
        folder.write(QStringLiteral("data/data.tvl"), bytes);
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        QVERIFY(loginRefused(run));
        run.windows().mainForm->close(); // held by the login: ends, writing nothing
        QCOMPARE(run.fakes.process.endCount, 1);
        // The altered file stays as it was: ending from the login writes nothing.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), bytes);
    }

    void unreadableHeaderEndsWritingNothing_data()
    {
        QTest::addColumn<bool>("taskFile");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        Header fine;
        fine.params = testKdfParams;
        // A header that parses, followed by kTagSize + 10 filler bytes. The rows change single
        // bytes of it or cut it short.
        const QByteArray whole = encodeHeader(fine) + QByteArray(kTagSize + 10, 'x');
        const QString newer = QStringLiteral("このプログラムより新しい形式で書かれています。");
        const QString unknown =
            QStringLiteral("このプログラムの知らない方式で暗号化されています。");
        const QString bounds =
            QStringLiteral("鍵を作る設定（回数かメモリ量）が、受け付ける範囲を超えています。");
        const QString cut = QStringLiteral("ファイルが途中で切れています。");
        // Copies `whole` and sets a single byte, so each row changes exactly one field of an
        // otherwise valid file.
        auto changed = [&](int at, char value) {
            QByteArray bytes = whole;
            bytes[at] = value;
            return bytes;
        };
        Header costly = fine;
        // One byte above 1 GiB, which the expected reason reports as out of range. The 21 passes
        // below are refused the same way.
        costly.params.memLimit = (1ULL << 30) + 1;
        Header endless = fine;
        endless.params.opsLimit = 21;
        // The first 8 bytes alone, and then a header with too few bytes after it, are both
        // expected to read as a file cut short.
        QTest::newRow("magic only") << true << whole.left(8) << cut;
        QTest::newRow("header without tag") << true << whole.left(kHeaderSize + 15) << cut;
        // The expected reasons tie offset 8 to the "newer format" text, and offsets 9 and 10 to
        // the "unknown method" text.
        QTest::newRow("later version") << true << changed(8, 2) << newer;
        QTest::newRow("unknown derivation") << true << changed(9, 2) << unknown;
        QTest::newRow("unknown cipher") << true << changed(10, 7) << unknown;
        QTest::newRow("memory above 1 GiB")
            << true << encodeHeader(costly) + QByteArray(kTagSize, 'x') << bounds;
        QTest::newRow("21 passes")
            << true << encodeHeader(endless) + QByteArray(kTagSize, 'x') << bounds;
        // Even without a task file, which would otherwise mean a first run, an unreadable
        // encrypted file leads to the error and not to the first-run window.
        QTest::newRow("no task file") << false << changed(8, 9) << newer;
    }
    void unreadableHeaderEndsWritingNothing()
    {
        QFETCH(bool, taskFile);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        WorkFolder folder;
        if (taskFile)
            folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.write(QStringLiteral("data/data.tvl"), bytes);
        // The file list before the run, compared at the end to show no backup or temporary file
        // was left.
        const QStringList before = filesIn(folder);
        {
            ProgramRun run(folder);
            // The message shows the path with the platform's separators, so the expected text is
            // built the same way.
            const QString path =
                QDir::toNativeSeparators(folder.file(QStringLiteral("data/data.tvl")));
            QCOMPARE(run.fakes.dialogs.shown(),
                     QStringList(QStringLiteral("error: データファイル %1 は暗号化されていますが、"
                                                "読むことができません。%2\nデータファイルには何も"
                                                "書き込まずに終了します。")
                                     .arg(path, reason)));
            // Exactly one error naming the file and the reason. The process ends, the vault is
            // refused, and neither password window opens.
            QCOMPARE(run.fakes.process.endCount, 1);
            QCOMPARE(run.vault().access(), Vault::Access::Refused);
            QVERIFY(!run.windows().kidoupass->isVisible());
            QVERIFY(!run.windows().setpass->isVisible());
            // Even a save that came through would not replace the file.
            QVERIFY_THROWS_EXCEPTION(FileError, run.vault().save(QDate(2024, 3, 5)));
        }
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), bytes);
        QCOMPARE(filesIn(folder), before);
    }

    // A lost or reset task file makes no first run over an encrypted file.
    void firstRunFlagStillGoesToTheLogin_data()
    {
        // A null array means the task file is not written at all; "flag 0" writes one whose
        // start-up flag is 0.
        QTest::addColumn<QByteArray>("taskFile");
        QTest::newRow("no task file") << QByteArray();
        QTest::newRow("flag 0") << QByteArray("[Kidou1]\r\nCaption=0\r\n");
    }
    void firstRunFlagStillGoesToTheLogin()
    {
        QFETCH(QByteArray, taskFile);
        WorkFolder folder;
        // isNull tells the "no task file" row apart from an empty task file.
        if (!taskFile.isNull())
            folder.write(QStringLiteral("data/task.tvl"), taskFile);
        folder.writeEncryptedDataText(dataText, "pw");
        ProgramRun run(folder);
        QVERIFY(!run.windows().setpass->isVisible());
        QVERIFY(run.windows().kidoupass->isVisible());
        login(run, QStringLiteral("pw"));
        QVERIFY(loggedIn(run));
        QCOMPARE(run.vault().entries().size(), 2);
        // The login, not the first-run window, was the way in, and the vault does not count this
        // run as a first run.
        QVERIFY(!run.vault().isFirstRun());
    }

    void switchingOffWritesScrambledAfterTheQuestion_data()
    {
        QTest::addColumn<platform::Answer>("answer");
        QTest::newRow("yes") << platform::Answer::Yes;
        QTest::newRow("no") << platform::Answer::No;
    }
    void switchingOffWritesScrambledAfterTheQuestion()
    {
        QFETCH(platform::Answer, answer);
        // Yes to the switch-off question means the data file is saved without encryption.
        const bool off = answer == platform::Answer::Yes;
        WorkFolder folder;
        encryptedFolder(folder);
        // Over an encrypted file the box is on even without an option file.
        QVERIFY(!folder.exists(QStringLiteral("data/option.tvl")));
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        QVERIFY(encryptBox(run)->isChecked());
        run.fakes.dialogs.queueAnswer(answer);
        clickEncryption(run);
        // Answering No leaves the box checked. The options the windows hold follow the box at
        // once, before the options are confirmed.
        QCOMPARE(encryptBox(run)->isChecked(), !off);
        QCOMPARE(run.windows().options.encryptDataFile, !off);
        confirmOptions(run);
        shutDownSaving(run);
        // The switch-off question, then the save question: the queued answer goes to the first and
        // shutDownSaving's Yes to the second.
        QCOMPARE(run.fakes.dialogs.shown(), QStringList({switchOffQuestion, saveQuestion}));
        if (off) {
            QCOMPARE(folder.readDataText(), dataText);
        } else {
            QCOMPARE(folder.readEncryptedDataText("pw"), dataText);
        }
        QVERIFY(
            folder.read(QStringLiteral("data/option.tvl"))
                .contains(off ? "[Encryption]\r\nEnabled=0\r\n" : "[Encryption]\r\nEnabled=1\r\n"));
    }

    // An option file that says off (an older one put back, another PC's) is
    // overruled by the encrypted file on disk whichever way the window closes.
    void leavingTheOptionsNeverTurnsEncryptionOff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("ｷｬﾝｾﾙ") << QStringLiteral("cancel");
        QTest::newRow("Esc") << QStringLiteral("escape");
        QTest::newRow("close box") << QStringLiteral("close");
        QTest::newRow("決定") << QStringLiteral("confirm");
    }
    void leavingTheOptionsNeverTurnsEncryptionOff()
    {
        QFETCH(QString, how);
        WorkFolder folder;
        encryptedFolder(folder);
        // An option file that says off, written before the run starts.
        folder.write(QStringLiteral("data/option.tvl"), "[Encryption]\r\nEnabled=0\r\n");
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        run.windows().mainForm->action(QStringLiteral("option1"))->trigger();
        TOption* window = run.windows().option;
        QVERIFY(window->isVisible());
        // Cancel, Esc, the close box and confirm: each way has to leave encryption on.
        if (how == QStringLiteral("cancel"))
            control<QToolButton>(window, "ToolButton3")->click();
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (how == QStringLiteral("close"))
            window->close();
        else
            confirmOptions(run);
        QVERIFY(!window->isVisible());
        QVERIFY(run.windows().options.encryptDataFile);
        QVERIFY(encryptBox(run)->isChecked());
        QCOMPARE(run.vault().protection(), DataFileProtection::Encrypted);
        shutDownSaving(run);
        // Only the save question is asked: leaving the options never brought up the switch-off
        // question.
        QCOMPARE(run.fakes.dialogs.shown(), QStringList{saveQuestion});
        QCOMPARE(folder.readEncryptedDataText("pw"), dataText);
    }

    // A data file written without encryption by another PC while this one's
    // is encrypted: asked before anything is taken, never its password line,
    // and the save stays encrypted under this run's password.
    void anUnencryptedArrivalIsAskedAboutAndKeepsThePassword_data()
    {
        QTest::addColumn<bool>("take");
        QTest::newRow("entries taken") << true;
        QTest::newRow("declined") << false;
    }
    void anUnencryptedArrivalIsAskedAboutAndKeepsThePassword()
    {
        QFETCH(bool, take);
        WorkFolder folder;
        encryptedFolder(folder);
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        // No password line: before, that made the next save scrambled.
        folder.writeDataText(QByteArray(dataText).replace("\r\npw\r\n", "\r\n\r\n") +
                             "planted,x,p3,,,,2024/03/05,\r\n");
        // The first Yes answers the save question. The second answers the merge question, and
        // decides whether the arrival's entries are taken.
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        run.fakes.dialogs.queueAnswer(take ? platform::Answer::Yes : platform::Answer::No);
        run.windows().mainForm->close();
        // The shared opening of the final message. Its ending differs for a merge and for a
        // refusal.
        const QString intro =
            QStringLiteral("message: データファイルが、この起動の後にほかの場所で書き換えられて"
                           "いました（同期フォルダーでつながった別のパソコン、戻したバックアップ"
                           "など）。\n");
        QCOMPARE(
            run.fakes.dialogs.shown(),
            (QStringList{
                saveQuestion,
                QStringLiteral(
                    "confirm: データファイルが、この起動の後にほかの場所で、暗号化されずに"
                    "書き換えられていました（暗号化をしていない別のパソコンなど）。\n\n"
                    "その登録を、こちらのデータにまとめますか？\n"
                    "起動時のパスワードは取り込みません。保存するデータファイルは暗号化"
                    "したままです。\n"
                    "「いいえ」を選ぶと、まとめずに日付付きのバックアップとして残します。"),
                take
                    ? intro + QStringLiteral(
                                  "上書きせずに、両方の変更をまとめて保存します。\n\n"
                                  "ほかの場所から取り込んだ変更:\n"
                                  "・追加: 「planted」\n"
                                  "暗号化されていなかったため、起動時のパスワードは取り込んで"
                                  "いません。\n\n"
                                  "書き換えられていたファイルは「data.tvl.20240305.bak」として"
                                  "残しました。")
                    : intro + QStringLiteral("暗号化されていないそのファイルはまとめずに"
                                             "「data.tvl.20240305.bak」として残し、こちらのデータを"
                                             "保存します。")}));
        // Either way the file stays encrypted under "pw", and the arrival's empty password line is
        // never taken. It gains "planted" only when the merge was accepted.
        QCOMPARE(folder.readEncryptedDataText("pw"),
                 take ? dataText + "planted,x,p3,,,,2024/03/05,\r\n" : dataText);
    }

    // Another PC encrypted the shared data file while this one's option is
    // off: the merged save stays encrypted, and the option turns on.
    void anEncryptedArrivalTurnsTheOptionOn()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(dataText);
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        // Plain data file and no option file, so the box is off after login.
        QVERIFY(!encryptBox(run)->isChecked());
        // During the run another writer replaces the file with an encrypted one, under the same
        // password, that holds one extra entry, "theirs".
        folder.writeEncryptedDataText(dataText + "theirs,t,p3,,,,2024/03/05,\r\n", "pw");
        shutDownSaving(run);
        // The second dialog, after the save question. value() gives an empty text when there is
        // none, so a missing message fails the comparison without a crash.
        QCOMPARE(run.fakes.dialogs.shown().value(1),
                 QStringLiteral(
                     "message: データファイルが、この起動の後にほかの場所で書き換えられていました"
                     "（同期フォルダーでつながった別のパソコン、戻したバックアップなど）。\n"
                     "上書きせずに、両方の変更をまとめて保存します。\n\n"
                     "ほかの場所から取り込んだ変更:\n"
                     "・追加: 「theirs」\n\n"
                     "書き換えられていたファイルは「data.tvl.20240305.bak」として残しました。\n\n"
                     "ほかの場所で書かれたデータファイルが暗号化されていたため、このパソコンでも"
                     "データファイルの暗号化をオンにしました。保存するデータファイルは起動時の"
                     "パスワードで暗号化されます。"));
        // The merged save is encrypted, and the box and the option file both turn on.
        QCOMPARE(folder.readEncryptedDataText("pw"), dataText + "theirs,t,p3,,,,2024/03/05,\r\n");
        QVERIFY(encryptBox(run)->isChecked());
        QVERIFY(folder.read(QStringLiteral("data/option.tvl"))
                    .contains("[Encryption]\r\nEnabled=1\r\n"));
    }

    // A conflict copy written without encryption is named as such before it
    // is merged, and brings entries, never its start-up password.
    void anUnencryptedConflictCopyBringsNoPassword()
    {
        WorkFolder folder;
        encryptedFolder(folder);
        const QString copy = QStringLiteral("data.sync-conflict-20240304-101010-ABCDEFG.tvl");
        // A scratch folder makes the bytes of a plain data file with an empty password line. They
        // are then put beside the encrypted file under the conflict-copy name.
        WorkFolder scratch;
        scratch.writeDataText("me,dp,me@example.jp,web\r\n\r\ncopied,c,p4,,,,2024/03/04,\r\n");
        folder.write(QStringLiteral("data/") + copy, scratch.read(QStringLiteral("data/data.tvl")));
        ProgramRun run(folder);
        // Queued before login, because the conflict copy is found and asked about while the login
        // opens the data.
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        login(run, QStringLiteral("pw"));
        QCOMPARE(
            run.fakes.dialogs.shown(),
            (QStringList{
                QStringLiteral(
                    "confirm: 同期サービスが作ったデータファイルの競合コピーがあります。\n\n"
                    "・data.sync-conflict-20240304-101010-ABCDEFG.tvl\n\n"
                    "次のコピーは暗号化されていません。まとめても、起動時のパスワードは取り込まず、"
                    "データファイルは暗号化したままです。\n"
                    "・data.sync-conflict-20240304-101010-ABCDEFG.tvl\n\n"
                    "この内容をいまのデータにまとめますか？\n"
                    "削除される登録はありません。まとめたコピーは日付付きのバックアップとして"
                    "残します。"),
                QStringLiteral(
                    "message: 競合コピーをまとめました。まとめた内容は終了時に保存されます。\n\n"
                    "「data.sync-conflict-20240304-101010-ABCDEFG.tvl」:\n"
                    "ほかの場所から取り込んだ変更:\n"
                    "・追加: 「copied」\n"
                    "両方で違う内容だったため、こちらの内容を残しました: 起動時パスワード\n"
                    "このコピーは「data.tvl.20240305.bak」として残しました。")}));
        // The record is cleared so the save question on closing is not compared here. The password
        // kept in the vault is still "pw".
        run.fakes.dialogs.clearShown();
        QCOMPARE(run.vault().startupPassword(), QByteArray("pw"));
        shutDownSaving(run);
        QCOMPARE(folder.readEncryptedDataText("pw"), dataText + "copied,c,p4,,,,2024/03/04,\r\n");
    }

    // The defaults button resets no protection: switching off is always asked.
    void defaultsButtonKeepsTheEncryption()
    {
        WorkFolder folder;
        encryptedFolder(folder);
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        run.windows().mainForm->action(QStringLiteral("option1"))->trigger();
        // ToolButton2 is the defaults button. Encryption stays on and no question is asked.
        control<QToolButton>(run.windows().option, "ToolButton2")->click();
        QVERIFY(encryptBox(run)->isChecked());
        QCOMPARE(run.vault().protection(), DataFileProtection::Encrypted);
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
    }

    void switchingOnNeedsAStartupPassword()
    {
        // A run with an empty password line and one entry, as the file written at the end shows.
        ProgramOnFolder on(",,,", {"t,l,p,,,,2024/03/05,"});
        ProgramRun& run = *on.run;
        clickEncryption(run);
        // Refused: the box and the options both stay off, and the only thing shown is the notice
        // to set a password first.
        QVERIFY(!encryptBox(run)->isChecked());
        QVERIFY(!run.windows().options.encryptDataFile);
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList(QStringLiteral(
                     "message: データファイルは起動時のパスワードで暗号化します。先に「起動時の"
                     "ﾊﾟｽﾜｰﾄﾞの設定／変更」でパスワードを設定して下さい。")));
        shutDownSaving(run);
        // Still saved in plain form, with the empty password line.
        QCOMPARE(on.folder.readDataText(), QByteArray(",,,\r\n\r\nt,l,p,,,,2024/03/05,\r\n"));
    }

    // The next save keys the file by the new password; the old one no longer
    // opens it, and the salt is new.
    void passwordChangeReKeysAtTheNextSave()
    {
        WorkFolder folder;
        encryptedFolder(folder);
        // The salt before the change, so the test can prove the save after the change wrote a
        // fresh one.
        const Salt oldSalt = headerOf(folder.read(QStringLiteral("data/data.tvl"))).salt;
        {
            ProgramRun run(folder);
            login(run, QStringLiteral("pw"));
            changePassword(run, QStringLiteral("pw"), QStringLiteral("new pw"));
            shutDownSaving(run);
        }
        const QByteArray bytes = folder.read(QStringLiteral("data/data.tvl"));
        QVERIFY(headerOf(bytes).salt != oldSalt);
        // The old password no longer opens the file.
        QVERIFY(folder.readEncryptedDataText("pw").isNull());
        QByteArray expected = dataText;
        // The password is also the second line of the data text, so the expected text replaces
        // that line with the new password.
        expected.replace("\r\npw\r\n", "\r\nnew pw\r\n");
        QCOMPARE(folder.readEncryptedDataText("new pw"), expected);

        ProgramRun run(folder);
        // In the next run the old password is refused and the new one opens the file.
        login(run, QStringLiteral("pw"));
        QVERIFY(loginRefused(run));
        login(run, QStringLiteral("new pw"));
        QVERIFY(loggedIn(run));
    }

    void clearingThePasswordIsRefusedWhileEncrypting()
    {
        WorkFolder folder;
        encryptedFolder(folder);
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        // An empty new password, which would remove the start-up password.
        changePassword(run, QStringLiteral("pw"), QString());
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList(QStringLiteral(
                     "message: データファイルを暗号化している間は、起動時のパスワードをなくす"
                     "ことはできません。先にオプションの「データファイルを暗号化する」の"
                     "チェックを外して下さい。")));
        // Refused while encrypting: the password is kept, and the change window stays open. It is
        // closed here so that no window is left showing.
        QCOMPARE(run.vault().startupPassword(), QByteArray("pw"));
        QVERIFY(run.windows().chkidoupass->isVisible());
        run.windows().chkidoupass->close();
    }

    // The reload reads the encrypted file with the key of the run, asking
    // for nothing, also after the file was replaced under another salt.
    void reloadAsksNothing_data()
    {
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("file as opened") << false;
        QTest::newRow("file sealed again under another salt") << true;
    }
    void reloadAsksNothing()
    {
        QFETCH(bool, rewritten);
        WorkFolder folder;
        encryptedFolder(folder);
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        // Entries are cleared in memory so the reload has something visible to restore.
        run.vault().entries().clear();
        if (rewritten)
            folder.writeEncryptedDataText(dataText, "pw");
        // Answers the reload's confirmation. The N4 action is the reload, as its closing message
        // confirms.
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        run.windows().mainForm->action(QStringLiteral("N4"))->trigger();
        QCOMPARE(run.vault().dataText(), dataText);
        QCOMPARE(run.fakes.dialogs.shown().last(),
                 QStringLiteral("message: 今回の起動時の状態に戻しました。"));
        // Two dialogs in all, the confirmation and the closing message, so no password was asked
        // for either file.
        QCOMPARE(run.fakes.dialogs.shown().size(), 2);
    }

    // Before the first CSV save of a run with encryption on, once.
    void csvSavesTellOnceThatCsvIsClearText()
    {
        WorkFolder folder;
        encryptedFolder(folder);
        ProgramRun run(folder);
        login(run, QStringLiteral("pw"));
        const QString csv = folder.file(QStringLiteral("out.csv"));
        // Two CSV saves from the main window, then one from the batch edit window. Each file
        // chooser is answered with the same path.
        for (int save = 0; save < 2; ++save) {
            run.fakes.dialogs.queueText(csv);
            run.windows().mainForm->saveCsv();
        }
        run.windows().allEdit->open();
        run.fakes.dialogs.queueText(csv);
        run.windows().allEdit->saveCsv();
        const QString notice = QStringLiteral(
            "message: データファイルは暗号化していますが、CSVファイルは暗号化されずに、"
            "パスワードも含めて誰でも読める形で保存されます。保存したファイルの扱いに注意して"
            "下さい。");
        const QString chooser = QStringLiteral("save: 名前を付けて保存");
        // The notice comes only before the first chooser: later saves, from either window, do not
        // repeat it.
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList({notice, chooser, chooser, chooser,
                              QStringLiteral("message: CSV形式に保存しました。")}));
        QVERIFY(QFile::exists(csv));
    }

    void csvSavesSayNothingWithoutEncryption()
    {
        // No start-up password and no encryption, so the chooser is the only dialog.
        ProgramOnFolder on(",,,", {"t,l,p,,,,2024/03/05,"});
        on.run->fakes.dialogs.queueText(on.folder.file(QStringLiteral("out.csv")));
        on.run->windows().mainForm->saveCsv();
        QCOMPARE(on.run->fakes.dialogs.shown(),
                 QStringList(QStringLiteral("save: 名前を付けて保存")));
    }
};

QTEST_MAIN(TestEncryptedDataFile)
#include "test_encrypted_data_file.moc"
