// The four clipboard copies with their sound, and the site jump.
#include "main_window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

using platform::Answer;
using platform::Clipboard;

class TestMainCopyJump : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void copyPutsTheFieldOnTheClipboardWithTheSound_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("secret");
        QTest::newRow("login") << "LoginCopy1"
                               << "Panel2"
                               << "yamada" << false;
        QTest::newRow("password") << "PasswordCopy1"
                                  << "Panel3"
                                  << "s3cret" << true;
        QTest::newRow("url") << "URLCopy1"
                             << "Panel4"
                             << "www.example.com" << false;
        QTest::newRow("mail") << "MailCopy1"
                              << "Panel5"
                              << "yamada@example.com" << false;
    }
    // Each row copies twice, once through the menu action and once through the Copy button; each
    // copy plays the cp.wav sound once, so the list holds it twice at the end. Only the password
    // copy is marked Secret.
    void copyPutsTheFieldOnTheClipboardWithTheSound()
    {
        QFETCH(QString, command);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        QFETCH(bool, secret);
        MainWindowRun run;
        run.showEntry(0);
        QVERIFY(run.fakes().sound.played.isEmpty()); // showing is silent
        const QString sound = run.folder.file(QStringLiteral("data/cp.wav"));

        // Through the menu command (its shortcut is the action's).
        run.fakes().clipboard.setText(QStringLiteral("before"), Clipboard::Content::Plain);
        // "before" is set ahead of each copy so the comparison shows that a new copy happened.
        run.main->action(command)->trigger();
        QCOMPARE(run.fakes().clipboard.text(), expected);
        QCOMPARE(run.fakes().clipboard.lastContent(),
                 secret ? Clipboard::Content::Secret : Clipboard::Content::Plain);
        QCOMPARE(run.fakes().sound.played, QStringList{sound});

        // Through the Copy button beside the field.
        run.fakes().clipboard.setText(QStringLiteral("before"), Clipboard::Content::Plain);
        QTest::mouseClick(run.main->findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(run.fakes().clipboard.text(), expected);
        QCOMPARE(run.fakes().clipboard.lastContent(),
                 secret ? Clipboard::Content::Secret : Clipboard::Content::Plain);
        QCOMPARE(run.fakes().sound.played, QStringList({sound, sound}));
    }

    void systemClipboardMarksEveryPasswordCopySecret_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("secret");
        QTest::newRow("password, menu command") << "PasswordCopy1"
                                                << "s3cret" << true;
        QTest::newRow("password, Ctrl+P") << "Ctrl+P"
                                          << "s3cret" << true;
        QTest::newRow("password, Copy button") << "Panel3"
                                               << "s3cret" << true;
        QTest::newRow("password, copied on show") << "show"
                                                  << "s3cret" << true;
        QTest::newRow("login, Copy button") << "Panel2"
                                            << "yamada" << false;
        QTest::newRow("login, Ctrl+L") << "Ctrl+L"
                                       << "yamada" << false;
    }
    // The real Qt platform's clipboard replaces the fake one. Copy on show is on only for the
    // "show" row, so in the other rows only the tested way puts text on the clipboard.
    void systemClipboardMarksEveryPasswordCopySecret()
    {
        QFETCH(QString, way);
        QFETCH(QString, expected);
        QFETCH(bool, secret);
        platform::QtPlatform system;
        MainWindowRun run(sampleEntries(), &system.services().clipboard);
        run.changeOptions([&](Options& o) { o.copyPasswordOnShow = way == "show"; });
        // The key clicks for the Ctrl rows go to the title list, so the window must be active and
        // the list focused.
        QVERIFY(run.showWithListFocus());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        run.clickTitle(0);
        if (way.startsWith("Panel"))
            QTest::mouseClick(run.main->findChild<QPushButton*>(way), Qt::LeftButton);
        else if (way.startsWith("Ctrl+"))
            QTest::keyClick(run.main->titleList(), way == "Ctrl+P" ? Qt::Key_P : Qt::Key_L,
                            Qt::ControlModifier);
        else if (way != "show")
            run.trigger(qPrintable(way));

        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), expected);
        const QString hint = QStringLiteral("x-kde-passwordManagerHint");
        // Password copies carry the password-manager hint format with the value "secret"; login
        // copies carry no hint at all.
        QCOMPARE(data->formats().contains(hint), secret);
        if (secret)
            QCOMPARE(data->data(hint), QByteArray("secret"));
    }

    void copyWithoutSoundWhenSwitchedOff()
    {
        MainWindowRun run;
        // With this option off even a login copy plays no sound.
        run.changeOptions([](Options& o) { o.beepOnPasswordCopy = false; });
        run.showEntry(1);
        run.trigger("LoginCopy1");
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("bob"));
        QVERIFY(run.fakes().sound.played.isEmpty());
    }

    void passwordCopyIsClearWhileMasked()
    {
        MainWindowRun run;
        run.changeOptions([](Options& o) { o.copyPasswordOnShow = false; });
        run.showEntry(1);
        // Masking changes only what the field displays; the copy takes the real password and is
        // still marked Secret.
        QCOMPARE(run.field("Password1")->displayText(), QStringLiteral("******"));
        run.trigger("PasswordCopy1");
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("pw-bob"));
        QCOMPARE(run.fakes().clipboard.lastContent(), Clipboard::Content::Secret);
    }

    void emptyFieldCopiesNothing_data()
    {
        QTest::addColumn<bool>("entryShown");
        QTest::newRow("entry with empty fields") << true;
        QTest::newRow("nothing shown") << false;
    }
    void emptyFieldCopiesNothing()
    {
        QFETCH(bool, entryShown);
        MainWindowRun run({"Bare,,,,,,2024/01/01,"});
        if (entryShown)
            run.showEntry(0);
        // The name field is filled only when the entry is shown, which tells the two rows apart.
        QCOMPARE(run.field("RegName1")->text().isEmpty(), !entryShown);
        run.fakes().clipboard.setText(QStringLiteral("kept"), Clipboard::Content::Plain);
        for (const char* command : {"LoginCopy1", "PasswordCopy1", "URLCopy1", "MailCopy1"})
            run.trigger(command);
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("kept"));
        // A set count of 1 is the test's own "kept"; none of the four commands wrote to the
        // clipboard or played a sound.
        QCOMPARE(run.fakes().clipboard.setCount(), 1);
        QVERIFY(run.fakes().sound.played.isEmpty());
    }

    void jumpAsksAndOpensTheWholeAddress_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("opened");
        // A text without a scheme opens as a web page.
        QTest::newRow("yes") << Answer::Yes << QStringList{"http://www.example.com"};
        QTest::newRow("no") << Answer::No << QStringList{};
    }
    // The question names the title and the address; Yes opens the address with the http scheme put
    // in front, No opens nothing.
    void jumpAsksAndOpensTheWholeAddress()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, opened);
        MainWindowRun run;
        run.showEntry(0);
        run.fakes().dialogs.queueAnswer(answer);
        // The tool button runs the same command.
        QTest::mouseClick(run.main->findChild<QToolButton*>("SuiteB"), Qt::LeftButton);
        QCOMPARE(run.fakes().dialogs.shown(),
                 QStringList{"confirm: 『サンプル銀行』のページへジャンプしますか？\n"
                             "http://www.example.com"});
        QCOMPARE(run.fakes().shell.opened, opened);
    }

    void jumpWithoutQuestionWhenConfirmationsAreOff()
    {
        const QByteArray longUrl = "https://example.com/path?" + QByteArray(3000, 'q') + "&end=1";
        // The fields are title, empty login, empty password, then the long address as URL; it
        // already has a scheme and opens whole, more than 3000 characters long.
        MainWindowRun run({"Long," + QByteArray(",,") + longUrl + ",,,2024/01/01,"});
        run.changeOptions([](Options& o) { o.confirmActions = false; });
        run.showEntry(0);
        run.trigger("suite1");
        QVERIFY(run.fakes().dialogs.shown().isEmpty());
        QCOMPARE(run.fakes().shell.opened, QStringList{QString::fromLatin1(longUrl)});
    }

    void jumpWithoutUrlTellsSo_data()
    {
        QTest::addColumn<bool>("entryShown");
        QTest::newRow("entry without URL") << true;
        QTest::newRow("nothing shown") << false;
    }
    void jumpWithoutUrlTellsSo()
    {
        QFETCH(bool, entryShown);
        MainWindowRun run({"NoUrl,me,pw,,,,2024/01/01,"});
        if (entryShown)
            run.showEntry(0);
        run.trigger("suite1");
        // Both an entry with an empty URL and no shown entry give the same message, and nothing is
        // opened.
        QCOMPARE(run.fakes().dialogs.shown(),
                 QStringList{"message: URL欄が記入されておりません。"});
        QVERIFY(run.fakes().shell.opened.isEmpty());
    }

    void copiesAndJumpUseWhatThePanelShowsAfterAReload()
    {
        MainWindowRun run;
        run.showEntry(0);
        run.fakes().dialogs.queueAnswer(Answer::Yes); // reload question
        run.trigger("N4");
        // The reload clears the selection to -1, yet the URL copy still takes the address of the
        // entry the panel showed before.
        QCOMPARE(run.main->selectedIndex(), -1);
        run.trigger("URLCopy1");
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("www.example.com"));
    }
};

QTEST_MAIN(TestMainCopyJump)
#include "test_main_copy_jump.moc"
