// The three start-up paths from the files on disk, the first-run window, the
// login window and the password change window.
#include "fixtures.h"
#include "ui/common/shared_steps.h"

#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"
#include "ui/password/setpass_form.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {
// Checks the three start-up paths against the files on disk: the first-run window when there is no
// task file, the login when the data file's second line holds a password, and straight into the
// main window otherwise. It also checks the control names and captions of the three password
// windows, their size and placement, and the change window's messages and field clearing. Each
// test builds its own WorkFolder and ProgramRun, answers questions through the fake dialogs, and
// closes with shutDownSaving when the file is to be written. LogCapture, made before a run,
// collects every message printed during the test so that a test can show the password never
// appeared.
template <typename T> T* control(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("control %s missing", name);
    return found;
}

QList<QLineEdit*> fieldsOf(const Tchkidoupass* change)
{
    // Always in this order: previous password, new password, confirmation.
    return {change->previousEdit(), change->passwordEdit(), change->confirmationEdit()};
}

// Closes the main window answering Yes to the save question.
void shutDownSaving(ProgramRun& run)
{
    run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
    run.windows().mainForm->close();
}

// Types `text` into the login field and releases Enter.
void login(Tkidoupass* window, const QString& text)
{
    QLineEdit* edit = window->passwordEdit();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// How far the centre of `window` lies from that of the main window, both as
// shown; the main window is shown as the program does once all windows exist.
QPoint offCentre(QWidget& main, const QWidget& window)
{
    main.show();
    // If the main window never shows, a far-off offset is returned, so nearlyCentred fails instead
    // of comparing the geometry of a window that is not shown.
    if (!QTest::qWaitForWindowExposed(&main))
        return {9999, 9999};
    return window.frameGeometry().center() - main.frameGeometry().center();
}

// Halves round towards zero, so a centre may lie a pixel off.
bool nearlyCentred(const QPoint& offset)
{
    // For example, (1, -1) passes and (2, 0) fails.
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}

bool anyContains(const QStringList& texts, const QString& part)
{
    // True as soon as one text holds `part`, and false for an empty list.
    for (const QString& text : texts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

// Every message Qt or the program prints while it is alive. It proves that
// it hears them: a marker sent at its start must be there at its end.
class LogCapture {
public:
    // `current` is set before the handler goes in, so the marker warning sent next is already
    // collected.
    LogCapture()
    {
        current = this;
        previous_ = qInstallMessageHandler(&LogCapture::handler);
        qWarning("%s", marker);
    }
    ~LogCapture()
    {
        // Puts back the handler that was in place before. From then on the static handler drops
        // messages, because `current` is null.
        qInstallMessageHandler(previous_);
        current = nullptr;
    }
    // What was printed, or an empty text when the capture was not hearing.
    QString captured() const
    {
        // Installing the handler again returns the one that was in place. Anything other than this
        // handler means something replaced it, and the capture then reports nothing. Either way
        // this handler is left installed.
        if (qInstallMessageHandler(&LogCapture::handler) != &LogCapture::handler)
            return {};
        // Without the marker the capture never heard its own start, so it returns an empty text
        // rather than a log that only looks clean.
        return captured_.contains(QLatin1String(marker)) ? captured_ : QString();
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        // Every message is appended with a newline and is not passed on to the previous handler.
        // Only the one capture in `current` hears messages.
        if (current)
            current->captured_ += text + QLatin1Char('\n');
    }
    static constexpr char marker[] = "log capture started";
    // A single slot: a capture made later takes over from an earlier one.
    static inline LogCapture* current = nullptr;
    QString captured_;
    QtMessageHandler previous_;
};

} // namespace

class TestStartupPassword : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // After each test function and each data row, checks that no queued answer was left over.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void firstRunWindowControls()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        const Tsetpass* window = run.windows().setpass;
        // Object name and caption, in the order given, so a renamed control or a changed caption
        // fails here.
        QCOMPARE(
            namesAndCaptions({window, window->passwordEdit(), window->confirmationEdit(),
                              window->okButton(), window->cancelButton(), window->helpButton(),
                              window->predecessorBox()}),
            (QStringList{QStringLiteral("setpass 起動時パスワード設定"), QStringLiteral("Edit1"),
                         QStringLiteral("Edit2"), QStringLiteral("Button1 OK"),
                         QStringLiteral("Button2 Cancel"), QStringLiteral("Button3 Help"),
                         QStringLiteral("CheckBox1 前作からのデータ引き続き")}));
    }

    void loginWindowControls()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        const Tkidoupass* window = run.windows().kidoupass;
        QCOMPARE(namesAndCaptions({window, window->passwordEdit(), window->incorrectLabel(),
                                   window->enterButton(), window->endButton()}),
                 (QStringList{QStringLiteral("kidoupass ログインパスワード"),
                              QStringLiteral("Edit2"), QStringLiteral("Label2 LOGIN INCORRECT"),
                              QStringLiteral("ToolButton1 決定（Enter）"),
                              QStringLiteral("ToolButton2 終了（Esc）")}));
    }

    void changeWindowControls()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        const Tchkidoupass* window = run.windows().chkidoupass;
        QCOMPARE(
            namesAndCaptions({window, window->previousEdit(), window->passwordEdit(),
                              window->confirmationEdit(), window->okButton(),
                              window->cancelButton()}),
            (QStringList{QStringLiteral("chkidoupass 起動時パスワード変更"),
                         QStringLiteral("Edit3"), QStringLiteral("Edit1"), QStringLiteral("Edit2"),
                         QStringLiteral("Button1 OK"), QStringLiteral("Button2 Cancel")}));
    }

    void firstRunWithoutTaskFile()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        // An empty folder: no task file, so the first-run window shows. The main window is
        // disabled but its cover panel stays hidden.
        QVERIFY(w.setpass->isVisible());
        QVERIFY(!w.kidoupass->isVisible());
        QVERIFY(!w.mainForm->isEnabled());
        QVERIFY(w.mainForm->coverPanel()->isHidden());
        // The start-up flag is "1" in the vault, and the focus timer runs.
        QCOMPARE(w.vault.startupFlag(), QByteArray("1"));
        QVERIFY(w.mainForm->focusTimer().isActive());
        QCOMPARE(w.setpass->size(), QSize(321, 140));
        // Shows the main window, so the window's centre is compared on screen.
        const QPoint offset = offCentre(*w.mainForm, *w.setpass);
        QVERIFY2(nearlyCentred(offset),
                 qPrintable(QStringLiteral("%1, %2 off").arg(offset.x()).arg(offset.y())));
        QVERIFY(w.setpass->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w.setpass->windowFlags() & Qt::WindowStaysOnTopHint);
        for (QLineEdit* edit : {w.setpass->passwordEdit(), w.setpass->confirmationEdit()})
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(w.setpass->predecessorBox()->toolTip(),
                 QStringLiteral("「Tovalune」シリーズを前回からお使いの方はここにチェックを入れて"
                                "下さい。"));
    }

    void firstRunWithoutPasswordAsksNothingNextTime()
    {
        WorkFolder folder;
        {
            ProgramRun run(folder);
            WindowContext& w = run.windows();
            // Enter in the password field moves focus to the confirmation, and Enter there moves
            // it to OK.
            QTest::keyClick(w.setpass->passwordEdit(), Qt::Key_Return);
            QCOMPARE(w.setpass->focusWidget(), w.setpass->confirmationEdit());
            QTest::keyClick(w.setpass->confirmationEdit(), Qt::Key_Return);
            QCOMPARE(w.setpass->focusWidget(), w.setpass->okButton());
            // Enter on the focused OK button presses it.
            QTest::keyClick(w.setpass->okButton(), Qt::Key_Return);
            QVERIFY(!w.setpass->isVisible());
            QVERIFY(w.mainForm->isEnabled());
            // Both fields left empty means no start-up password.
            QVERIFY(w.vault.startupPassword().isEmpty());
            shutDownSaving(run);
        }
        // Saved with an empty second line, and with a task file whose flag is 1. That is why the
        // next run opens straight into the main window.
        QVERIFY(folder.readDataText().startsWith(",,,\r\n\r\n"));
        QVERIFY(folder.read(QStringLiteral("data/task.tvl")).contains("[Kidou1]\r\nCaption=1\r\n"));
        ProgramRun next(folder);
        WindowContext& w = next.windows();
        QVERIFY(!w.setpass->isVisible());
        QVERIFY(!w.kidoupass->isVisible());
        QVERIFY(w.mainForm->isEnabled());
        QVERIFY(w.mainForm->coverPanel()->isHidden());
    }

    void firstRunMismatch()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        // The two differ only in the case of one letter, and that counts as a mismatch.
        QTest::keyClicks(w.setpass->passwordEdit(), QStringLiteral("secret"));
        QTest::keyClicks(w.setpass->confirmationEdit(), QStringLiteral("Secret"));
        w.setpass->okButton()->click();
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList{QStringLiteral(
                     "message: パスワードが異なっています。再度入力しなおして下さい。")});
        // Both fields are emptied and focus goes back to the first field. The window stays up and
        // the main window stays disabled.
        QVERIFY(w.setpass->passwordEdit()->text().isEmpty());
        QVERIFY(w.setpass->confirmationEdit()->text().isEmpty());
        QCOMPARE(w.setpass->focusWidget(), w.setpass->passwordEdit());
        QVERIFY(w.setpass->isVisible());
        QVERIFY(!w.mainForm->isEnabled());
        QVERIFY(w.vault.startupPassword().isEmpty());
    }

    void firstRunPasswordShiftJisCannotHold()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        // The text is set directly, and checking names the character the password cannot hold.
        w.setpass->passwordEdit()->setText(QStringLiteral("pw😀"));
        w.setpass->confirmationEdit()->setText(QStringLiteral("pw😀"));
        w.setpass->okButton()->click();
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList{QStringLiteral("message: 「パスワード」の欄に、保存できない文字「😀」"
                                            "が含まれています。別の文字で入力して下さい。")});
        QVERIFY(w.setpass->isVisible());
        QVERIFY(w.vault.startupPassword().isEmpty());
    }

    void firstRunCancelWritesNothing()
    {
        WorkFolder folder;
        {
            ProgramRun run(folder);
            QTest::keyClicks(run.windows().setpass->passwordEdit(), QStringLiteral("pw"));
            QTest::keyClicks(run.windows().setpass->confirmationEdit(), QStringLiteral("pw"));
            run.windows().setpass->cancelButton()->click();
            // Cancelling ends the process. No data folder is created, so the next run is a first
            // run again.
            QCOMPARE(run.fakes.process.endCount, 1);
        }
        QVERIFY(!folder.exists(QStringLiteral("data")));
        ProgramRun next(folder);
        QVERIFY(next.windows().setpass->isVisible());
    }

    void helpOfTheFirstRunWindow()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        run.windows().setpass->helpButton()->click();
        QCOMPARE(
            run.fakes.dialogs.shown(),
            QStringList{QStringLiteral("message: ヘルプファイル『tvlx.hlp』が見つかりません。")});
        QVERIFY(run.fakes.help.requests.isEmpty());
        folder.write(QStringLiteral("tvlx.hlp"), "<html></html>");
        run.windows().setpass->helpButton()->click();
        // Once the file exists, one request goes out, made of a topic and the file's full path.
        QCOMPARE(run.fakes.help.requests, QStringList{QStringLiteral("topic 10 ") +
                                                      folder.file(QStringLiteral("tvlx.hlp"))});
    }

    void laterRunPaths_data()
    {
        QTest::addColumn<bool>("dataFile");
        QTest::addColumn<QByteArray>("dataText");
        QTest::addColumn<bool>("login");
        // With no data file there is no login. An empty password line means no login, while "pw"
        // and even a single blank mean a login.
        QTest::newRow("no data file") << false << QByteArray() << false;
        QTest::newRow("no password") << true << QByteArray(",,,\r\n\r\nT,,,,,,,\r\n") << false;
        QTest::newRow("password") << true << QByteArray(",,,\r\npw\r\nT,,,,,,,\r\n") << true;
        QTest::newRow("blank password") << true << QByteArray(",,,\r\n \r\n") << true;
    }
    void laterRunPaths()
    {
        QFETCH(bool, dataFile);
        QFETCH(QByteArray, dataText);
        QFETCH(bool, login);
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        if (dataFile)
            folder.writeDataText(dataText);
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        QVERIFY(!w.setpass->isVisible());
        // The login's visibility decides the rest: the main window is disabled, the cover panel
        // shows and the focus timer runs exactly while the login is up.
        QCOMPARE(w.kidoupass->isVisible(), login);
        QCOMPARE(w.mainForm->isEnabled(), !login);
        QCOMPARE(w.mainForm->coverPanel()->isHidden(), !login);
        QCOMPARE(w.mainForm->focusTimer().isActive(), login);
        if (login) {
            // Size and centring are only checked when the login shows.
            QCOMPARE(w.kidoupass->size(), QSize(174, 92));
            const QPoint offset = offCentre(*w.mainForm, *w.kidoupass);
            QVERIFY2(nearlyCentred(offset),
                     qPrintable(QStringLiteral("%1, %2 off").arg(offset.x()).arg(offset.y())));
            QCOMPARE(w.kidoupass->passwordEdit()->echoMode(), QLineEdit::Password);
        }
    }

    void passwordSetOnFirstRunIsAskedNextTime_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("wrong");
        // Each wrong attempt differs from the password by case, a trailing blank, commas or
        // blanks, or is empty or a single blank.
        QTest::newRow("mixed case")
            << QStringLiteral("PassWord")
            << QStringList{QStringLiteral("password"), QStringLiteral("PASSWORD"),
                           QStringLiteral("Password"), QStringLiteral("PassWord "),
                           QStringLiteral("")};
        QTest::newRow("commas and blanks")
            << QStringLiteral(" a, b ,c ")
            << QStringList{QStringLiteral("a, b ,c"), QStringLiteral(" a,b,c "),
                           QStringLiteral(" a, b ,c"), QStringLiteral("a"), QStringLiteral(" ")};
    }
    void passwordSetOnFirstRunIsAskedNextTime()
    {
        QFETCH(QString, password);
        QFETCH(QStringList, wrong);
        WorkFolder folder;
        // Made before the first run, so messages printed by both runs are collected.
        LogCapture log;
        {
            ProgramRun run(folder);
            QTest::keyClicks(run.windows().setpass->passwordEdit(), password);
            QTest::keyClicks(run.windows().setpass->confirmationEdit(), password);
            // Typed, it is there for no accessibility client to read.
            QVERIFY(!anyContains(accessibleTexts(run.windows().setpass), password.trimmed()));
            run.windows().setpass->okButton()->click();
            // The vault holds the typed text as Latin-1 bytes, commas and blanks included.
            QCOMPARE(run.windows().vault.startupPassword(), password.toLatin1());
            shutDownSaving(run);
        }
        // The file has the first line, then the password as typed as its second line, and no
        // entries.
        QCOMPARE(folder.readDataText(), ",,,\r\n" + password.toLatin1() + "\r\n");

        ProgramRun run(folder);
        WindowContext& w = run.windows();
        QVERIFY(w.kidoupass->isVisible());
        auto* incorrect = w.kidoupass->incorrectLabel();
        QVERIFY(incorrect->isHidden());
        // After each wrong attempt the notice shows, the field is emptied and focused, and the
        // main window stays covered and disabled.
        for (const QString& attempt : wrong) {
            login(w.kidoupass, attempt);
            QVERIFY(!incorrect->isHidden());
            QVERIFY(w.kidoupass->passwordEdit()->text().isEmpty());
            QCOMPARE(w.kidoupass->focusWidget(), w.kidoupass->passwordEdit());
            QVERIFY(w.kidoupass->isVisible());
            QVERIFY(!w.mainForm->isEnabled());
            QVERIFY(!w.mainForm->coverPanel()->isHidden());
            // Typing hides the notice again.
            QTest::keyClick(w.kidoupass->passwordEdit(), Qt::Key_X);
            QVERIFY(incorrect->isHidden());
            // Empties the field again before the next attempt, so the X typed above is not part of
            // it.
            w.kidoupass->passwordEdit()->clear();
        }
        QTest::keyClicks(w.kidoupass->passwordEdit(), password);
        QVERIFY(!anyContains(accessibleTexts(w.kidoupass), password.trimmed()));
        QTest::keyClick(w.kidoupass->passwordEdit(), Qt::Key_Return);
        QVERIFY(!w.kidoupass->isVisible());
        QVERIFY(w.mainForm->isEnabled());
        QVERIFY(w.mainForm->coverPanel()->isHidden());
        // A correct login shows no dialog and does not end the process.
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        QCOMPARE(run.fakes.process.endCount, 0);
        // Nor did it reach a log or the clipboard.
        const QString printed = log.captured();
        // An empty capture means it was not hearing, which would make the password check below
        // prove nothing.
        QVERIFY2(!printed.isEmpty(), "the log capture heard nothing");
        QVERIFY2(!printed.contains(password.trimmed()), "the start-up password reached the log");
        // Nothing was put on the clipboard.
        QCOMPARE(run.fakes.clipboard.setCount(), 0);
    }

    void endingFromTheLoginWindowWritesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc in the field") << true;
        QTest::newRow("end button") << false;
    }
    void endingFromTheLoginWindowWritesNothing()
    {
        QFETCH(bool, escape);
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(",,,\r\npw\r\nT,,,,,,,\r\n");
        const QByteArray data = folder.read(QStringLiteral("data/data.tvl"));
        {
            ProgramRun run(folder);
            Tkidoupass* window = run.windows().kidoupass;
            // A partly typed password is dropped whichever way the window is left.
            QTest::keyClicks(window->passwordEdit(), QStringLiteral("p"));
            if (escape)
                QTest::keyClick(window->passwordEdit(), Qt::Key_Escape);
            else
                window->endButton()->click();
            QCOMPARE(run.fakes.process.endCount, 1);
        }
        // Both files are unchanged and no option file is written.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), data);
        QCOMPARE(folder.read(QStringLiteral("data/task.tvl")), laterRunTaskFile());
        QVERIFY(!folder.exists(QStringLiteral("data/option.tvl")));
    }

    // The main window is disabled under a start-up password window, but the
    // window manager's close box and Alt+F4 still close it.
    void closingTheMainWindowEndsAsThePasswordWindowDoes_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("first-run window") << true;
        QTest::newRow("login window") << false;
    }
    void closingTheMainWindowEndsAsThePasswordWindowDoes()
    {
        QFETCH(bool, firstRun);
        WorkFolder folder;
        if (!firstRun) {
            folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
            folder.writeDataText(",,,\r\npw\r\nT,,,,,,,\r\n");
        }
        const QByteArray data = folder.read(QStringLiteral("data/data.tvl"));
        {
            ProgramRun run(folder);
            WindowContext& w = run.windows();
            // The run starts under the first-run window, or under the login when the files of a
            // later run exist.
            QVERIFY((firstRun ? static_cast<QWidget*>(w.setpass) : w.kidoupass)->isVisible());
            if (firstRun) {
                QTest::keyClicks(w.setpass->passwordEdit(), QStringLiteral("pw"));
                QTest::keyClicks(w.setpass->confirmationEdit(), QStringLiteral("pw"));
            }
            // The main window is shown and then closed as the window manager would. It ends the
            // process without a save question and writes nothing.
            w.mainForm->show();
            w.mainForm->close();
            QCOMPARE(run.fakes.process.endCount, 1);
            QVERIFY(run.fakes.dialogs.shown().isEmpty());
            QCOMPARE(run.fakes.clipboard.setCount(), 0);
        }
        if (firstRun) {
            QVERIFY(!folder.exists(QStringLiteral("data")));
        } else {
            QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), data);
            QCOMPARE(folder.read(QStringLiteral("data/task.tvl")), laterRunTaskFile());
            QVERIFY(!folder.exists(QStringLiteral("data/option.tvl")));
        }
    }

    void changeWindowOpensFromTheOptions()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        // The change window is opened from the options without a login, because this folder has no
        // data file. The main window stays enabled under it.
        control<QToolButton>(w.option, "ToolButton4")->click();
        QVERIFY(w.chkidoupass->isVisible());
        QVERIFY(w.mainForm->isEnabled());
        const QRect screen = w.chkidoupass->screen()->geometry();
        // Centred on the screen rather than on the main window, with integer halves.
        QCOMPARE(w.chkidoupass->pos(), QPoint((screen.width() - w.chkidoupass->width()) / 2,
                                              (screen.height() - w.chkidoupass->height()) / 2));
        QCOMPARE(w.chkidoupass->size(), QSize(319, 165));
        for (QLineEdit* edit : fieldsOf(w.chkidoupass))
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }

    void changeMessagesAndTwoChangesInOneRun()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(",,,\r\nold\r\n");
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        login(w.kidoupass, QStringLiteral("old"));
        Tchkidoupass* change = w.chkidoupass;
        // Shows the window centred and fills all three fields before pressing OK, as one attempt
        // at a change.
        auto fill = [&](const QString& previous, const QString& next, const QString& again) {
            showCentred(change);
            change->previousEdit()->setText(previous);
            change->passwordEdit()->setText(next);
            change->confirmationEdit()->setText(again);
            change->okButton()->click();
        };
        const QString wrongPrevious =
            QStringLiteral("message: 以前のパスワードが既存のものとは違います。");
        const QString mismatch =
            QStringLiteral("message: 確認のパスワードと一致しません。再度入力して下さい。");
        const QString done =
            QStringLiteral("message: パスワードを設定し直しました。次回起動時から有用です。");

        // An empty previous password while one is set.
        fill(QString(), QStringLiteral("n"), QStringLiteral("n"));
        QCOMPARE(run.fakes.dialogs.shown().last(), wrongPrevious);
        QVERIFY(change->previousEdit()->text().isEmpty());
        QCOMPARE(change->passwordEdit()->text(), QStringLiteral("n"));
        QCOMPARE(change->focusWidget(), change->previousEdit());
        // Case counts here too: "OLD" is refused.
        fill(QStringLiteral("OLD"), QStringLiteral("n"), QStringLiteral("n"));
        QCOMPARE(run.fakes.dialogs.shown().last(), wrongPrevious);

        // A mismatch empties the new and confirmation fields, keeps the previous one, and leaves
        // the password as "old".
        fill(QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("New"));
        QCOMPARE(run.fakes.dialogs.shown().last(), mismatch);
        QVERIFY(change->passwordEdit()->text().isEmpty());
        QVERIFY(change->confirmationEdit()->text().isEmpty());
        QCOMPARE(change->previousEdit()->text(), QStringLiteral("old"));
        QCOMPARE(change->focusWidget(), change->passwordEdit());
        QCOMPARE(w.vault.startupPassword(), QByteArray("old"));

        // A successful change hides the window, empties all three fields, and takes effect in the
        // vault at once.
        fill(QStringLiteral("old"), QStringLiteral("new, 1"), QStringLiteral("new, 1"));
        QCOMPARE(run.fakes.dialogs.shown().last(), done);
        QVERIFY(!change->isVisible());
        for (QLineEdit* edit : fieldsOf(change))
            QVERIFY(edit->text().isEmpty());
        QCOMPARE(w.vault.startupPassword(), QByteArray("new, 1"));

        // The second change must give the first one's password.
        fill(QStringLiteral("old"), QString(), QString());
        QCOMPARE(run.fakes.dialogs.shown().last(), wrongPrevious);
        fill(QStringLiteral("new, 1"), QString(), QString());
        QCOMPARE(run.fakes.dialogs.shown().last(), done);
        QVERIFY(w.vault.startupPassword().isEmpty());
        // Six messages: two refusals, the mismatch, the first success, one more refusal and the
        // second success.
        QCOMPARE(run.fakes.dialogs.shown().size(), 6);

        // Removed: the next start asks nothing.
        shutDownSaving(run);
        // Saved with an empty password line, so the next run opens without a login.
        QCOMPARE(folder.readDataText(), QByteArray(",,,\r\n\r\n"));
        ProgramRun next(folder);
        QVERIFY(!next.windows().kidoupass->isVisible());
        QVERIFY(next.windows().mainForm->isEnabled());
    }

    void changeWithoutAPasswordSetTakesAnEmptyPrevious()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        ProgramRun run(folder);
        Tchkidoupass* change = run.windows().chkidoupass;
        // No data file, so no password is set and an empty previous password is accepted.
        showCentred(change);
        // Enter moves through the fields; Enter in the confirmation confirms.
        QLineEdit* previous = change->previousEdit();
        // Enter in each field moves focus onward, and Enter in the confirmation acts as OK.
        previous->setFocus();
        QTest::keyClick(previous, Qt::Key_Return);
        QCOMPARE(change->focusWidget(), change->passwordEdit());
        QTest::keyClicks(change->passwordEdit(), QStringLiteral("first"));
        QTest::keyClick(change->passwordEdit(), Qt::Key_Return);
        QCOMPARE(change->focusWidget(), change->confirmationEdit());
        QTest::keyClicks(change->confirmationEdit(), QStringLiteral("first"));
        QTest::keyClick(change->confirmationEdit(), Qt::Key_Return);
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList{QStringLiteral(
                     "message: パスワードを設定し直しました。次回起動時から有用です。")});
        QCOMPARE(run.windows().vault.startupPassword(), QByteArray("first"));
        QVERIFY(!change->isVisible());
    }

    void everyClosingEmptiesTheFields_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void everyClosingEmptiesTheFields()
    {
        QFETCH(int, way);
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        ProgramRun run(folder);
        Tchkidoupass* change = run.windows().chkidoupass;
        showCentred(change);
        for (QLineEdit* edit : fieldsOf(change))
            edit->setText(QStringLiteral("typed"));
        // 0 presses Cancel, 1 presses Esc in a field, and 2 closes the window.
        if (way == 0)
            change->cancelButton()->click();
        else if (way == 1)
            QTest::keyClick(change->passwordEdit(), Qt::Key_Escape);
        else
            change->close();
        QVERIFY(!change->isVisible());
        // Each way empties all three fields, sets no password and shows no message.
        for (QLineEdit* edit : fieldsOf(change))
            QVERIFY(edit->text().isEmpty());
        QVERIFY(run.windows().vault.startupPassword().isEmpty());
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
    }
};

// Creates the application and runs every private slot in order, each data row separately.
QTEST_MAIN(TestStartupPassword)
#include "test_startup_password.moc"
