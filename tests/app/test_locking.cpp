// Locking the running program: after minutes without input, when the screen
// locks, and on the menu command or its key; unlocking with the start-up
// password brings every window back as it was.
#include "fixtures.h"

#include "app/program_lock.h"
#include "platform/qt_services.h"
#include "store/settings/options.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/editing_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::Clipboard;

namespace {

// Written into every data file below as the start-up password, and typed at each login.
const QByteArray startupPassword = "open-sesame";

// A later run over a data file with a start-up password and two entries,
// logged in, the main window shown and active; optionally with an option file.
class LockedRun {
public:
    // An empty password writes a data file with none, and the login is then not typed. A null
    // `optionFile` writes no option file; an empty but non-null one would still write an empty
    // file.
    explicit LockedRun(const QByteArray& password = startupPassword,
                       const QByteArray& optionFile = QByteArray())
    {
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        if (!optionFile.isNull())
            folder.write(QStringLiteral("data/option.tvl"), optionFile);
        // The line after the header holds the start-up password. The two lines after it are the
        // entries Bank and Mail that the tests count and copy from.
        folder.writeDataText("l,p,m,g\r\n" + password +
                             "\r\nBank,yamada,s3cret,www.example.com,,,2024/03/05,\r\n"
                             "Mail,bob,pw-bob,,,,2024/03/05,\r\n");
        run = std::make_unique<ProgramRun>(folder);
        // Without a start-up password the login window is not expected, so nothing is typed into
        // it.
        if (!password.isEmpty())
            typeLogin(QString::fromLatin1(password));
        main()->show();
        main()->activateWindow();
        // A constructor cannot use QVERIFY, so a main window that never becomes active stops the
        // test run.
        if (!QTest::qWaitForWindowActive(main()))
            qFatal("the main window did not become active");
    }

    WindowContext& windows() { return run->windows(); }
    platform::FakePlatform& fakes() { return run->fakes; }
    TMainForm* main() { return windows().mainForm; }
    Tkidoupass* login() { return windows().kidoupass; }
    bool locked() { return run->program->lock().isLocked(); }
    QLineEdit* loginField() { return login()->passwordEdit(); }

    // Types into the login window's field, a key for each character, and
    // releases Enter.
    void typeLogin(const QString& text)
    {
        // Each character is sent as text with no key code, as a layout-less keyboard would deliver
        // it. Only Return carries a real key, and its release is what makes the login check the
        // field.
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, loginField(), Qt::Key_unknown, character, {});
        QTest::keyClick(loginField(), Qt::Key_Return);
    }

    void changeOptions(const std::function<void(Options&)>& change)
    {
        // The options window's copy is changed and set back, so the change goes the same way a
        // user's edit would.
        Options options = windows().option->options();
        change(options);
        windows().option->setOptions(options);
        // As "決定" does: the lock takes the new options.
        Q_EMIT windows().option->optionsConfirmed();
    }
    void setIdleMinutes(int minutes)
    {
        changeOptions([minutes](Options& options) { options.lockIdleMinutes = minutes; });
    }

    // The open windows of the program other than the login window.
    QStringList visibleWindows()
    {
        // Sorted by object name, so comparisons do not depend on the order the windows were
        // stacked in.
        QStringList names;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window != login())
                names.append(window->objectName());
        }
        names.sort();
        return names;
    }

    // The program is locked as the user sees it: the login alone is up.
    bool lockedAsSeen() { return locked() && login()->isVisible() && visibleWindows().isEmpty(); }

    WorkFolder folder;
    std::unique_ptr<ProgramRun> run;
};

// A later run as LockedRun's, logged in, with the platform's real message
// boxes and file choosers in place of the scripted ones.
class RunWithRealBoxes {
public:
    // Every service comes from the fakes except the dialogs, which are the platform's real boxes
    // over the fake window gate. `fakes` is declared before `boxes`, and `boxes` before
    // `services`, which is the order these initialisers rely on.
    RunWithRealBoxes()
        : boxes(fakes.windowGate), services{boxes,           fakes.clipboard,   fakes.shell,
                                            fakes.sound,     fakes.help,        fakes.clock,
                                            fakes.process,   fakes.printDialog, fakes.screenLock,
                                            fakes.windowGate}
    {
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText("l,p,m,g\r\n" + startupPassword +
                             "\r\nBank,yamada,s3cret,www.example.com,,,2024/03/05,\r\n"
                             "Mail,bob,pw-bob,,,,2024/03/05,\r\n");
        // Built directly on `services`, so boxes that open block in their own event loops as they
        // would for a user.
        program = std::make_unique<Program>(services, folder.path());
        typeLogin(QString::fromLatin1(startupPassword));
        main().show();
        main().activateWindow();
        if (!QTest::qWaitForWindowActive(&main()))
            qFatal("the main window did not become active");
        // The title list has the focus and Bank is selected, so Delete and copying act on Bank.
        main().titleList()->setFocus();
        main().selectIndex(0);
    }
    // The program goes before the services it was given are destroyed.
    ~RunWithRealBoxes() { program.reset(); }

    TMainForm& main() { return *program->windows().mainForm; }
    Tkidoupass& login() { return *program->windows().kidoupass; }
    void typeLogin(const QString& text)
    {
        // The field is found by its object name, as the test sees the window from outside.
        auto* field = login().findChild<QLineEdit*>(QStringLiteral("Edit2"));
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, {});
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Same effect as LockedRun::setIdleMinutes(1), applied through the options window.
    void lockAfterOneMinute()
    {
        Options options = program->windows().option->options();
        options.lockIdleMinutes = 1;
        program->windows().option->setOptions(options);
        Q_EMIT program->windows().option->optionsConfirmed();
    }
    // The program's windows on the screen but the login window.
    QStringList shownWindows()
    {
        QStringList names;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window != &login())
                names.append(window->objectName());
        }
        return names;
    }

    WorkFolder folder;
    platform::FakePlatform fakes;
    platform::QtDialogs boxes;
    platform::Platform services;
    std::unique_ptr<Program> program;
};

// Kinds of input in the program, each sent as a real event.
void sendInput(LockedRun& r, const QString& kind)
{
    // Each kind goes to the title list or its viewport as a real event, so it passes through
    // whatever watches input for the idle count.
    QListView* list = r.main()->titleList();
    if (kind == QStringLiteral("key"))
        QTest::keyClick(list, Qt::Key_Down);
    else if (kind == QStringLiteral("click"))
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    else if (kind == QStringLiteral("move"))
        QTest::mouseMove(list->viewport(), QPoint(20, 30));
    else
        qFatal("unknown kind of input");
}

// For example, sectionText(15, true) gives "[Lock]\r\nIdleMinutes=15\r\nOnScreenLock=1\r\n", the
// text theOptionsRoundTripThroughTheOptionFile looks for in the written option file.
QByteArray sectionText(int minutes, bool onScreenLock)
{
    return "[Lock]\r\nIdleMinutes=" + QByteArray::number(minutes) +
           "\r\nOnScreenLock=" + (onScreenLock ? "1" : "0") + "\r\n";
}

} // namespace

class TestLocking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // After every test, each scripted dialog answer must have been used.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void locksAfterTheMinutesWithoutInput_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::newRow("1 minute") << 1;
        QTest::newRow("15 minutes") << 15;
        // The top of the allowed range, so no limit cuts the count short.
        QTest::newRow("a day") << Options::maxLockIdleMinutes;
    }
    void locksAfterTheMinutesWithoutInput()
    {
        QFETCH(int, minutes);
        LockedRun r;
        r.setIdleMinutes(minutes);
        // One second short of the limit: for 15 minutes that is 899 seconds without a lock, and
        // the 900th second locks.
        r.fakes().clock.advanceSeconds(minutes * 60 - 1);
        QVERIFY(!r.locked());
        QVERIFY(r.main()->isVisible());
        r.fakes().clock.advanceSeconds(1);
        QVERIFY(r.lockedAsSeen());
        // Locked, nothing counts any more.
        QCOMPARE(r.fakes().clock.runningCountdowns(), 0);
    }

    void everyInputStartsTheCountAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("key press") << "key";
        QTest::newRow("mouse click") << "click";
        QTest::newRow("mouse move") << "move";
    }
    void everyInputStartsTheCountAgain()
    {
        QFETCH(QString, kind);
        LockedRun r;
        r.setIdleMinutes(2);
        // 100 seconds in, the input restarts the count. 119 more seconds is still short of the 120
        // since the input, and one more reaches it.
        r.fakes().clock.advanceSeconds(100);
        sendInput(r, kind);
        r.fakes().clock.advanceSeconds(119);
        QVERIFY(!r.locked());
        r.fakes().clock.advanceSeconds(1);
        QVERIFY(r.lockedAsSeen());
    }

    void zeroNeverLocks_data()
    {
        QTest::addColumn<bool>("countingBefore");
        QTest::newRow("the default") << false;
        QTest::newRow("set to 0 while a count runs") << true;
    }
    // The first row checks that 0 is the default. The second checks that setting 0 halfway through
    // a running count stops it. Two days passes every count the other tests use.
    void zeroNeverLocks()
    {
        QFETCH(bool, countingBefore);
        LockedRun r;
        QCOMPARE(r.windows().options.lockIdleMinutes, 0);
        if (countingBefore) {
            r.setIdleMinutes(1);
            r.fakes().clock.advanceSeconds(30);
            r.setIdleMinutes(0);
        }
        r.fakes().clock.advanceSeconds(2 * 24 * 3600);
        QVERIFY(!r.locked());
        QVERIFY(r.main()->isVisible());
        QVERIFY(!r.login()->isVisible());
    }

    void screenLockLocksWhenAsked_data()
    {
        QTest::addColumn<bool>("onScreenLock");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked (the default)") << false;
    }
    void screenLockLocksWhenAsked()
    {
        QFETCH(bool, onScreenLock);
        // Idle minutes 0, so only the screen lock can lock here.
        LockedRun r(startupPassword, sectionText(0, onScreenLock));
        // The desktop is listened to only when the option asks for it.
        QCOMPARE(r.fakes().screenLock.watching, onScreenLock);
        r.fakes().screenLock.lockScreen();
        QCOMPARE(r.locked(), onScreenLock);
        QCOMPARE(r.main()->isVisible(), !onScreenLock);
        QCOMPARE(r.login()->isVisible(), onScreenLock);
    }

    void theCommandAndItsKeyLockFromEveryWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("menu command") << "main" << false;
        QTest::newRow("key in the title list") << "main" << true;
        QTest::newRow("key in the editor (main window disabled)") << "editor" << true;
        QTest::newRow("key in the batch list") << "batch" << true;
    }
    // Ctrl+Shift+L is sent to a focused widget of each window. In the editor row the main window
    // is disabled, yet the key still locks.
    void theCommandAndItsKeyLockFromEveryWindow()
    {
        QFETCH(QString, window);
        QFETCH(bool, byKey);
        LockedRun r;
        QWidget* target = r.main()->titleList();
        if (window == QStringLiteral("editor")) {
            r.main()->action(QStringLiteral("new1"))->trigger();
            QVERIFY(!r.main()->isEnabled());
            target = r.windows().editing->findChild<QWidget*>(QStringLiteral("RegName1"));
        } else if (window == QStringLiteral("batch")) {
            r.main()->action(QStringLiteral("alllist1"))->trigger();
            target = r.windows().allEdit->findChild<QWidget*>(QStringLiteral("XlsStringGrid1"));
        }
        QVERIFY(target && target->isVisible());
        if (byKey)
            QTest::keyClick(target, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        else
            r.main()->action(QStringLiteral("lock1"))->trigger();
        QVERIFY(r.lockedAsSeen());
    }

    void theMenuShowsTheKeyThatLocks()
    {
        LockedRun r;
        const QString caption = r.main()->action(QStringLiteral("lock1"))->text();
        // The menu caption ends with a tab and the text of `lockKey`, so the shown key and the one
        // that works come from one value.
        QVERIFY2(caption.endsWith(QLatin1Char('\t') + QKeySequence(TMainForm::lockKey).toString()),
                 qPrintable(caption));
    }

    void withoutAStartupPasswordTheCommandSaysWhyAndNothingLocks()
    {
        // Both locks are set in the option file while there is no start-up password. The key, an
        // hour idle and a screen lock all leave the program open, and only the key's command shows
        // a message.
        LockedRun r("", sectionText(1, true));
        QTest::keyClick(r.main()->titleList(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        r.fakes().clock.advanceSeconds(3600);
        r.fakes().screenLock.lockScreen();
        QVERIFY(!r.locked());
        QVERIFY(r.main()->isVisible());
        QVERIFY(!r.login()->isVisible());
        QCOMPARE(r.fakes().dialogs.shown(),
                 QStringList(QStringLiteral(
                     "message: 起動時のパスワードが設定されていないため、ロックできません。"
                     "オプションの「起動時のﾊﾟｽﾜｰﾄﾞの設定／変更」で設定して下さい。")));
    }

    void unlockingBringsBackEveryWindowAsItWas_data()
    {
        QTest::addColumn<bool>("batchActive");
        QTest::newRow("the batch list active") << true;
        QTest::newRow("the editor active") << false;
    }
    // Opens the batch list and the editor, and types text into the editor without storing it. It
    // records the open windows, the editor's place and the active window, then locks by the key
    // and unlocks. Everything must come back the same, with nothing stored.
    void unlockingBringsBackEveryWindowAsItWas()
    {
        QFETCH(bool, batchActive);
        LockedRun r;
        r.main()->action(QStringLiteral("alllist1"))->trigger();
        r.main()->action(QStringLiteral("new1"))->trigger();
        TEditing* editor = r.windows().editing;
        auto* title = editor->findChild<QLineEdit*>(QStringLiteral("RegName1"));
        QTest::keyClicks(title, QStringLiteral("typed, not stored"));
        const QStringList open = r.visibleWindows();
        QCOMPARE(open, QStringList({QStringLiteral("AllEdit"), QStringLiteral("Editing"),
                                    QStringLiteral("MainForm")}));
        const QRect editorPlace = editor->geometry();
        // Whichever window is active, it is again after unlocking.
        QWidget* active = batchActive ? static_cast<QWidget*>(r.windows().allEdit) : editor;
        QWidget* focus =
            batchActive ? r.windows().allEdit->findChild<QWidget*>(QStringLiteral("XlsStringGrid1"))
                        : static_cast<QWidget*>(title);
        active->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), active);
        focus->setFocus();
        QCOMPARE(QApplication::focusWidget(), focus);

        QTest::keyClick(focus, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(r.lockedAsSeen());
        QVERIFY(r.loginField()->text().isEmpty());

        // A wrong password, and one the list cannot even hold, keep it locked.
        for (const QString& wrong : {QStringLiteral("open-sesam"), QStringLiteral("öffnen")}) {
            r.typeLogin(wrong);
            QVERIFY(r.lockedAsSeen());
            QVERIFY(!r.login()->incorrectLabel()->isHidden());
        }
        r.typeLogin(QString::fromLatin1(startupPassword));
        QVERIFY(!r.locked());
        QVERIFY(!r.login()->isVisible());
        QCOMPARE(r.visibleWindows(), open);
        QCOMPARE(title->text(), QStringLiteral("typed, not stored"));
        QCOMPARE(editor->geometry(), editorPlace);
        // Waiting for the editor, the main window stays disabled as before.
        QVERIFY(!r.main()->isEnabled());
        // The window that was active is again, with the focus where it was.
        QTRY_COMPARE(QApplication::activeWindow(), active);
        QCOMPARE(QApplication::focusWidget(), focus);
        // Nothing was stored by the lock.
        QCOMPARE(r.run->vault().entries().size(), 2);
    }

    void theClipboardIsEmptiedOnlyOfTheProgramsCopy_data()
    {
        QTest::addColumn<QString>("afterCopy");
        QTest::addColumn<int>("clearSeconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("our copy, no clearing set") << "" << 0 << "";
        QTest::newRow("our copy, clearing set") << "" << 30 << "";
        QTest::newRow("copied elsewhere since") << "theirs" << 0 << "theirs";
        QTest::newRow("our copy with a space") << "s3cret " << 30 << "s3cret ";
    }
    // The program's copy is emptied at the lock, whether or not a clearing delay is set. Text
    // copied elsewhere since is kept, and the match is exact, so "s3cret " with its trailing space
    // is not taken for the program's copy.
    void theClipboardIsEmptiedOnlyOfTheProgramsCopy()
    {
        QFETCH(QString, afterCopy);
        QFETCH(int, clearSeconds);
        QFETCH(QString, expected);
        LockedRun r;
        r.changeOptions(
            [clearSeconds](Options& options) { options.clipboardClearSeconds = clearSeconds; });
        r.main()->selectIndex(0);
        r.main()->showSelectedEntry();
        r.main()->action(QStringLiteral("PasswordCopy1"))->trigger();
        QCOMPARE(r.fakes().clipboard.text(), QStringLiteral("s3cret"));
        // Plain content stands for a copy made by another program after the password copy.
        if (!afterCopy.isEmpty())
            r.fakes().clipboard.setText(afterCopy, Clipboard::Content::Plain);
        r.main()->action(QStringLiteral("lock1"))->trigger();
        QVERIFY(r.lockedAsSeen());
        QCOMPARE(r.fakes().clipboard.text(), expected);
        // The clearing count is over: it cannot take a later copy of the user's.
        QCOMPARE(r.fakes().clock.runningCountdowns(), 0);
    }

    // Locks once, then tries every way of locking again while locked, with a wrong password typed
    // in between. The windows remembered at the first lock must still come back, so none of the
    // later locks replaced them.
    void lockingWhileLockedChangesNothing()
    {
        LockedRun r(startupPassword, sectionText(1, true));
        r.main()->action(QStringLiteral("alllist1"))->trigger();
        const QStringList open = r.visibleWindows();
        r.main()->action(QStringLiteral("lock1"))->trigger();
        QVERIFY(r.lockedAsSeen());
        r.typeLogin(QStringLiteral("open"));
        // Every way again, the key in the login window included.
        r.fakes().screenLock.lockScreen();
        r.fakes().clock.advanceSeconds(3600);
        r.run->program->lock().lock();
        QTest::keyClick(r.loginField(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(r.lockedAsSeen());
        // Emptied so only the right password is in the field when it is checked.
        r.loginField()->clear();
        r.typeLogin(QString::fromLatin1(startupPassword));
        QCOMPARE(r.visibleWindows(), open);
    }

    // The option file sets both locks. While the start-up login is still up, neither a screen lock
    // nor two idle minutes may turn it into a program lock.
    void theStartupLoginIsNotLockedOver()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.write(QStringLiteral("data/option.tvl"), sectionText(1, true));
        folder.writeDataText("l,p,m,g\r\n" + startupPassword + "\r\n");
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        w.mainForm->show();
        QVERIFY(w.kidoupass->isVisible());
        run.fakes.screenLock.lockScreen();
        run.fakes.clock.advanceSeconds(120);
        QVERIFY(!run.program->lock().isLocked());
        QVERIFY(w.mainForm->isVisible());
        QTest::keyClicks(w.kidoupass->passwordEdit(), QString::fromLatin1(startupPassword));
        // Called directly after typing, as the enter button would.
        w.kidoupass->checkPassword();
        // The start-up login lets the user in as ever: the main window is usable.
        QVERIFY(!w.kidoupass->isVisible());
        QVERIFY(w.mainForm->isEnabled());
        // The cover over the main window is gone, so the start-up hold has been released.
        QVERIFY(w.mainForm->coverPanel()->isHidden());
    }

    // The real boxes of the program, on the offscreen screen: a box open when
    // the lock comes is hidden with everything else at once, and is asked
    // again after the unlock, answered by the user alone.
    void aBoxOpenWhenTheLockComesIsHiddenAndAskedAgainAfterUnlocking_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("the delete question, はい after unlocking") << true;
        QTest::newRow("the delete question, いいえ after unlocking") << false;
    }
    // Each singleShot runs inside the event loop of whatever modal box is open at that moment. The
    // first runs within the delete question opened by Delete, where 60 seconds without input bring
    // the lock. The next types the login. The last answers the question asked again after
    // unlocking.
    void aBoxOpenWhenTheLockComesIsHiddenAndAskedAgainAfterUnlocking()
    {
        QFETCH(bool, yes);
        RunWithRealBoxes r;
        r.lockAfterOneMinute();
        r.main().showSelectedEntry();
        r.main().copyPassword();
        QCOMPARE(r.fakes.clipboard.text(), QStringLiteral("s3cret"));

        struct Seen {
            QString question;
            bool lockedAsSeen = false;
            bool clipboardEmpty = false;
            // -1 tells a callback that never ran apart from any real count.
            int entriesWhileLocked = -1;
            QString askedAgain;
        } seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.question = box->text();
            // A minute without input: the lock does not wait for the box.
            r.fakes.clock.advanceSeconds(60);
            seen.lockedAsSeen = r.program->lock().isLocked() && !box->isVisible() &&
                                r.login().isVisible() && r.shownWindows() == QStringList();
            seen.clipboardEmpty = r.fakes.clipboard.text().isEmpty();
            seen.entriesWhileLocked = static_cast<int>(r.program->vault().entries().size());
            QTimer::singleShot(0, [&] {
                r.typeLogin(QString::fromLatin1(startupPassword));
                // `yes` is copied into the last callback, which runs after the outer ones have
                // returned.
                QTimer::singleShot(0, [&, yes] {
                    auto* again = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!again || !again->isVisible())
                        return;
                    seen.askedAgain = again->text();
                    again->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                });
            });
        });
        // Returns only when the question is finally answered, since the box runs its own loop in
        // which the callbacks above run.
        QTest::keyClick(r.main().titleList(), Qt::Key_Delete);

        QCOMPARE(seen.question, QStringLiteral("『Bank』を削除してもよろしいですか？"));
        QVERIFY(seen.lockedAsSeen);
        QVERIFY(seen.clipboardEmpty);
        QCOMPARE(seen.entriesWhileLocked, 2);
        QCOMPARE(seen.askedAgain, seen.question);
        QVERIFY(!r.program->lock().isLocked());
        // はい deletes Bank, leaving one entry; いいえ keeps both.
        QCOMPARE(r.program->vault().entries().size(), yes ? 1 : 2);
    }

    // Same pattern for a file chooser. After the unlock the user types a file name into the
    // chooser's name field, and the chosen file comes back from openFileName.
    void anOpenFileChooserIsHiddenAndComesBackForTheUserToChoose()
    {
        RunWithRealBoxes r;
        r.folder.write(QStringLiteral("chosen.csv"), "a,b\r\n");
        r.lockAfterOneMinute();
        bool hiddenWhileLocked = false;
        bool lockedAsSeen = false;
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            r.fakes.clock.advanceSeconds(60);
            hiddenWhileLocked = !chooser->isVisible();
            lockedAsSeen = r.program->lock().isLocked() && r.login().isVisible() &&
                           r.shownWindows() == QStringList();
            QTimer::singleShot(0, [&] {
                r.typeLogin(QString::fromLatin1(startupPassword));
                QTimer::singleShot(0, [&] {
                    auto* again = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    if (!again || !again->isVisible())
                        return;
                    auto* name = again->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    if (!name)
                        return;
                    QTest::keyClicks(name, QStringLiteral("chosen.csv"));
                    QTest::keyClick(name, Qt::Key_Return);
                });
            });
        });
        const QString chosen = r.services.dialogs.openFileName(
            QStringLiteral("開く"), {{QStringLiteral("CSVファイル（*.csv）"), {"*.csv"}}},
            r.folder.path());
        QVERIFY(hiddenWhileLocked);
        QVERIFY(lockedAsSeen);
        QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("chosen.csv"));
    }

    // The lock comes before the box is due. While locked no modal widget is up; after the login
    // the box appears, is answered Yes, and confirm returns that answer.
    void aBoxDueWhileLockedWaitsForTheUnlock()
    {
        RunWithRealBoxes r;
        r.main().action(QStringLiteral("lock1"))->trigger();
        QVERIFY(r.program->lock().isLocked());
        bool shownWhileLocked = true;
        QString shownAfter;
        QTimer::singleShot(0, [&] {
            shownWhileLocked = QApplication::activeModalWidget() != nullptr;
            r.typeLogin(QString::fromLatin1(startupPassword));
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    shownAfter = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
        });
        // As a count of the program would ask, while locked.
        QCOMPARE(r.services.dialogs.confirm(QStringLiteral("<b>Bank</b>")), platform::Answer::Yes);
        QVERIFY(!shownWhileLocked);
        QCOMPARE(shownAfter, QStringLiteral("<b>Bank</b>"));
    }

    void endingFromTheLockWritesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("end button") << "button";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("closed by the window manager") << "close";
    }
    // An entry is removed from the vault in memory before locking, so any save on the way out
    // would change the data file. Each way of ending must end the process once, leave both files
    // as they were and show no dialog.
    void endingFromTheLockWritesNothing()
    {
        QFETCH(QString, way);
        LockedRun r;
        const QByteArray before = r.folder.read(QStringLiteral("data/data.tvl"));
        const QByteArray task = r.folder.read(QStringLiteral("data/task.tvl"));
        r.run->vault().entries().remove(0);
        r.main()->action(QStringLiteral("lock1"))->trigger();
        QVERIFY(r.lockedAsSeen());
        if (way == QStringLiteral("Esc"))
            QTest::keyClick(r.loginField(), Qt::Key_Escape);
        else if (way == QStringLiteral("close"))
            r.login()->close();
        else
            r.login()->endButton()->click();
        QCOMPARE(r.fakes().process.endCount, 1);
        QCOMPARE(r.folder.read(QStringLiteral("data/data.tvl")), before);
        QCOMPARE(r.folder.read(QStringLiteral("data/task.tvl")), task);
        QVERIFY(r.fakes().dialogs.shown().isEmpty());
    }

    void removingTheStartupPasswordSaysWhenALockIsSet_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("onScreenLock");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("told");
        QTest::newRow("removed, minutes set") << 5 << false << "" << true;
        QTest::newRow("removed, screen lock set") << 0 << true << "" << true;
        QTest::newRow("removed, no lock set") << 0 << false << "" << false;
        QTest::newRow("changed, both set") << 5 << true << "another" << false;
    }
    // The change window is reached through the options window's "ToolButton4", with the old
    // password in "Edit3" and the new one twice. An empty new password removes it. The extra
    // paragraph is shown only when a lock option is set, and changing to another password never
    // adds it.
    void removingTheStartupPasswordSaysWhenALockIsSet()
    {
        QFETCH(int, minutes);
        QFETCH(bool, onScreenLock);
        QFETCH(QString, next);
        QFETCH(bool, told);
        LockedRun r(startupPassword, sectionText(minutes, onScreenLock));
        r.main()->action(QStringLiteral("option1"))->trigger();
        r.windows().option->findChild<QToolButton*>(QStringLiteral("ToolButton4"))->click();
        QWidget* change = r.windows().chkidoupass;
        QVERIFY(change->isVisible());
        QTest::keyClicks(change->findChild<QLineEdit*>(QStringLiteral("Edit3")),
                         QString::fromLatin1(startupPassword));
        QTest::keyClicks(change->findChild<QLineEdit*>(QStringLiteral("Edit1")), next);
        QTest::keyClicks(change->findChild<QLineEdit*>(QStringLiteral("Edit2")), next);
        change->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        QString expected =
            QStringLiteral("message: パスワードを設定し直しました。次回起動時から有用です。");
        if (told)
            expected += QStringLiteral(
                "\n\n起動時のパスワードがなくなったため、オプションで設定したロック（操作のない"
                "時間・画面のロックでのロック）は働かなくなりました。ロックを使うには、起動時の"
                "パスワードを設定し直して下さい。");
        QCOMPARE(r.fakes().dialogs.shown(), QStringList{expected});
        QCOMPARE(r.windows().vault.hasStartupPassword(), !next.isEmpty());
    }

    // Choosing an entry from the health report while locked must show nothing, copy nothing and
    // keep everything hidden.
    void anEntryChosenInTheHealthReportWhileLockedIsNotShown()
    {
        LockedRun r;
        r.main()->action(QStringLiteral("lock1"))->trigger();
        QVERIFY(r.lockedAsSeen());
        const int copies = r.fakes().clipboard.setCount();
        r.main()->showEntryWithId(r.run->vault().entries().items().front().id);
        QVERIFY(r.lockedAsSeen());
        QCOMPARE(r.fakes().clipboard.setCount(), copies);
        QVERIFY(r.fakes().dialogs.shown().isEmpty());
    }

    // The minutes are typed into the spin box and the screen-lock box is ticked, then "決定" is
    // pressed. The options must be in the written file, be in force at once, and be read back by a
    // new run on the same folder.
    void theOptionsRoundTripThroughTheOptionFile()
    {
        LockedRun r;
        r.main()->action(QStringLiteral("option1"))->trigger();
        TOption* window = r.windows().option;
        auto* minutes = window->findChild<QSpinBox*>(QStringLiteral("LockIdleMinutes"));
        minutes->selectAll();
        QTest::keyClicks(minutes, QStringLiteral("15"));
        window->findChild<QCheckBox*>(QStringLiteral("LockOnScreenLock"))->click();
        for (auto* button : window->findChildren<QToolButton*>()) {
            if (button->text() == QStringLiteral("決定"))
                button->click();
        }
        QVERIFY(!window->isVisible());
        QVERIFY(r.folder.read(QStringLiteral("data/option.tvl")).contains(sectionText(15, true)));
        // In force at once: the screen is watched and the count runs.
        QVERIFY(r.fakes().screenLock.watching);
        r.fakes().clock.advanceSeconds(15 * 60);
        QVERIFY(r.lockedAsSeen());

        ProgramRun next(r.folder);
        QCOMPARE(next.windows().options.lockIdleMinutes, 15);
        QVERIFY(next.windows().options.lockOnScreenLock);
        QCOMPARE(
            next.windows().option->findChild<QSpinBox*>(QStringLiteral("LockIdleMinutes"))->value(),
            15);
    }

    void theOptionsWantAStartupPassword_data()
    {
        QTest::addColumn<bool>("idle");
        QTest::newRow("minutes") << true;
        QTest::newRow("screen lock") << false;
    }
    // Without a start-up password either lock option is refused at "決定": the message is shown, the
    // window stays open and no option file is written.
    void theOptionsWantAStartupPassword()
    {
        QFETCH(bool, idle);
        LockedRun r("");
        r.main()->action(QStringLiteral("option1"))->trigger();
        TOption* window = r.windows().option;
        if (idle)
            window->findChild<QSpinBox*>(QStringLiteral("LockIdleMinutes"))->setValue(5);
        else
            window->findChild<QCheckBox*>(QStringLiteral("LockOnScreenLock"))->click();
        for (auto* button : window->findChildren<QToolButton*>()) {
            if (button->text() == QStringLiteral("決定"))
                button->click();
        }
        QCOMPARE(r.fakes().dialogs.shown(),
                 QStringList(QStringLiteral(
                     "message: ロックを使うには、先に起動時のパスワードを設定して下さい。")));
        QVERIFY(window->isVisible());
        QVERIFY(!r.folder.exists(QStringLiteral("data/option.tvl")));
    }
};

QTEST_MAIN(TestLocking)
#include "test_locking.moc"
