// Emptying the clipboard a set time after a copy by the program, on the fake
// clock.
#include "main_window_fixture.h"

#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using platform::Clipboard;

namespace {
// Copies by the way a row names: a menu command, a Copy button, or showing the
// entry (which copies its password).
void copyBy(MainWindowRun& run, const QString& way)
{
    // Names starting with "Panel" are the Copy buttons, found by object name; any other name is
    // taken as a menu action's name.
    if (way == QStringLiteral("show"))
        run.showEntry(0);
    else if (way.startsWith(QStringLiteral("Panel")))
        QTest::mouseClick(run.main->findChild<QPushButton*>(way), Qt::LeftButton);
    else
        run.main->action(way)->trigger();
}

void setClearSeconds(MainWindowRun& run, int seconds)
{
    run.changeOptions([seconds](Options& options) { options.clipboardClearSeconds = seconds; });
}
} // namespace

class TestClipboardClearing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // The times range from 1 to 3600 seconds; each row pairs a way of copying with the text it
    // must put on the clipboard.
    void everyCopyIsTakenOffWhenTheTimeRunsOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("seconds");
        QTest::newRow("login, menu command") << "LoginCopy1"
                                             << "yamada" << 30;
        QTest::newRow("password, Copy button") << "Panel3"
                                               << "s3cret" << 30;
        QTest::newRow("password, copied on show") << "show"
                                                  << "s3cret" << 10;
        QTest::newRow("url, menu command") << "URLCopy1"
                                           << "www.example.com" << 1;
        QTest::newRow("mail, Copy button") << "Panel5"
                                           << "yamada@example.com" << 3600;
    }
    void everyCopyIsTakenOffWhenTheTimeRunsOut()
    {
        QFETCH(QString, way);
        QFETCH(QString, expected);
        QFETCH(int, seconds);
        MainWindowRun run;
        setClearSeconds(run, seconds);
        run.showEntry(0);
        // The copy made by showing has run out before the tested copy starts.
        run.fakes().clock.advanceSeconds(seconds);
        // The clipboard is empty at this point; "before" is then set so the tested copy visibly
        // replaces it, and clears are counted from here so only the tested copy's clearing is
        // counted.
        QCOMPARE(run.fakes().clipboard.text(), QString());
        run.fakes().clipboard.setText(QStringLiteral("before"), Clipboard::Content::Plain);
        const int clears = run.fakes().clipboard.clearCount();

        copyBy(run, way);
        QCOMPARE(run.fakes().clipboard.text(), expected);
        // Boundary check: with 30 seconds the text is still there after 29 and gone at 30; with 1
        // second this advance is 0.
        run.fakes().clock.advanceSeconds(seconds - 1);
        QCOMPARE(run.fakes().clipboard.text(), expected);
        run.fakes().clock.advanceSeconds(1);
        QCOMPARE(run.fakes().clipboard.text(), QString());
        QCOMPARE(run.fakes().clipboard.clearCount(), clears + 1);
        // The clearing also ends the countdown, so no count is left running.
        QCOMPARE(run.fakes().clock.runningCountdowns(), 0);
    }

    void whatTheUserCopiedMeanwhileStays_data()
    {
        QTest::addColumn<QString>("theirs");
        QTest::newRow("other text") << "from another program";
        QTest::newRow("empty") << "";
        QTest::newRow("our text with a space") << "s3cret ";
    }
    // At 12 seconds the user's text replaces ours; when the 30 seconds run out the clipboard no
    // longer holds our copy, so it is not cleared. An empty text and our password with a trailing
    // space both count as not ours.
    void whatTheUserCopiedMeanwhileStays()
    {
        QFETCH(QString, theirs);
        MainWindowRun run;
        setClearSeconds(run, 30);
        run.showEntry(0);
        run.trigger("PasswordCopy1");
        run.fakes().clock.advanceSeconds(12);
        run.fakes().clipboard.setText(theirs, Clipboard::Content::Plain);
        const int clears = run.fakes().clipboard.clearCount();
        run.fakes().clock.advanceSeconds(100);
        QCOMPARE(run.fakes().clipboard.text(), theirs);
        QCOMPARE(run.fakes().clipboard.clearCount(), clears);
    }

    void aLaterCopyStartsTheCountAgain_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        QTest::newRow("another field") << "LoginCopy1"
                                       << "PasswordCopy1"
                                       << "s3cret";
        QTest::newRow("the same field") << "Panel2"
                                        << "Panel2"
                                        << "yamada";
        QTest::newRow("showing another entry") << "MailCopy1"
                                               << "show other"
                                               << "pw-bob";
    }
    // The second copy at 20 seconds restarts the count: at 49 seconds, past the first copy's 30,
    // the text is still there, and it goes at 50. The "show other" row shows entry 1, whose shown
    // password is what lands on the clipboard.
    void aLaterCopyStartsTheCountAgain()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        MainWindowRun run;
        setClearSeconds(run, 30);
        run.showEntry(0);
        copyBy(run, first);
        run.fakes().clock.advanceSeconds(20);
        if (second == QStringLiteral("show other"))
            run.showEntry(1);
        else
            copyBy(run, second);
        QCOMPARE(run.fakes().clipboard.text(), expected);
        // Past the first copy's time: the second copy's count is still running.
        run.fakes().clock.advanceSeconds(29);
        QCOMPARE(run.fakes().clipboard.text(), expected);
        run.fakes().clock.advanceSeconds(1);
        QCOMPARE(run.fakes().clipboard.text(), QString());
    }

    void zeroNeverClears_data()
    {
        QTest::addColumn<bool>("countingBefore");
        QTest::newRow("the default") << false;
        QTest::newRow("set to 0 while a count runs") << true;
    }
    // The default is 0; the second row sets 30 and starts a count by showing, then sets 0. No
    // countdown is running after the later copy, and nothing is cleared in 4000 seconds.
    void zeroNeverClears()
    {
        QFETCH(bool, countingBefore);
        MainWindowRun run;
        QCOMPARE(run.windows().options.clipboardClearSeconds, 0);
        if (countingBefore) {
            setClearSeconds(run, 30);
            run.showEntry(0);
            setClearSeconds(run, 0);
        }
        run.showEntry(0);
        run.trigger("PasswordCopy1");
        QCOMPARE(run.fakes().clock.runningCountdowns(), 0);
        run.fakes().clock.advanceSeconds(4000);
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("s3cret"));
        QCOMPARE(run.fakes().clipboard.clearCount(), 0);
    }

    void theOptionsWindowSetsTheTime()
    {
        MainWindowRun run;
        run.trigger("option1");
        TOption* window = run.windows().option;
        auto* spin = window->findChild<QSpinBox*>(QStringLiteral("ClipboardClearSeconds"));
        QVERIFY(spin);
        spin->selectAll();
        // The spin box's text is selected first so the typed 5 replaces it instead of being added
        // to it.
        QTest::keyClicks(spin, QStringLiteral("5"));
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("ToolButton1")),
                          Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // Pressing ToolButton1 closes the window and saves the option file, which then ends with
        // the clipboard time and the encryption section.
        QVERIFY(run.folder.read(QStringLiteral("data/option.tvl"))
                    .endsWith("[ClipboardClear]\r\nSeconds=5\r\n\r\n"
                              "[Encryption]\r\nEnabled=0\r\n\r\n"));

        run.showEntry(1);
        run.trigger("LoginCopy1");
        // With 5 seconds set, the login copy is still there at 4 seconds and gone at 5.
        run.fakes().clock.advanceSeconds(4);
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("bob"));
        run.fakes().clock.advanceSeconds(1);
        QCOMPARE(run.fakes().clipboard.text(), QString());
    }
};

QTEST_MAIN(TestClipboardClearing)
#include "test_clipboard_clearing.moc"
