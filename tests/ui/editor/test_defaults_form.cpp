// The input-defaults window: start-up reading of the defaults line, the combo
// lists built from defaults and entries, confirming, cancelling, the close
// check, the keys, and the defaults reaching the editor and the data file.
#include "editor_fixture.h"

namespace {

// Reads the four fields in the order of the defaults line: login, password, mail, genre.
QStringList defaultTexts(Tdefault& d)
{
    return {d.loginCombo()->currentText(), d.passwordEdit()->text(), d.mailCombo()->currentText(),
            d.genreCombo()->currentText()};
}

// Shown each time a close or confirm is refused because a field holds a comma.
const QString commaRefused = QStringLiteral("message: 『,』（コンマ）は使用できません。");

// The vault's defaults are "you,pw,m@x,趣味", which the window did not set:
// the window shows them, a new entry starts from them, and an edit of one
// field in the window changes that one only.
void expectFollowed(EditorRun& run, Tdefault& d)
{
    QCOMPARE(defaultTexts(d), (QStringList{"you", "pw", "m@x", "趣味"}));
    // A new entry in the editor starts from the vault's defaults.
    run.main().addEntry();
    QCOMPARE(run.editor().loginCombo()->currentText(), QStringLiteral("you"));
    QCOMPARE(run.editor().mailCombo()->currentText(), QStringLiteral("m@x"));
    QCOMPARE(run.editor().genreCombo()->currentText(), QStringLiteral("趣味"));
    QVERIFY(run.click(&run.editor(), "ToolButton2"));
    run.main().editInputDefaults();
    // Only mail is changed here; confirming with ToolButton1 must keep the other three as the
    // vault had them.
    d.mailCombo()->setEditText(QStringLiteral("new@x"));
    QVERIFY(run.click(&d, "ToolButton1"));
    QCOMPARE(run.vault().defaultsLine(), sjis("you,pw,new@x,趣味"));
}

} // namespace

class TestDefaultsForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // Without a data file every default is empty and every combo list too. The line joins four
    // empty values with three commas.
    void firstStartHasEmptyDefaultsAndLists()
    {
        EditorRun run;
        QCOMPARE(defaultTexts(run.defaults()), (QStringList{"", "", "", ""}));
        for (QComboBox* combo :
             {run.defaults().loginCombo(), run.defaults().mailCombo(), run.defaults().genreCombo(),
              run.editor().loginCombo(), run.editor().mailCombo(), run.editor().genreCombo()})
            QCOMPARE(combo->count(), 0);
        QCOMPARE(run.defaults().defaultsLine(), QByteArray(",,,"));
    }

    void defaultsAndListsFromTheDataFile()
    {
        // The fifth value of the defaults line is dropped, and the empty password stays empty.
        EditorRun run(sjis("Taro,,taro@x,仕事,ignored"),
                      {"A,Foo,p,,mail@a,News,2024/01/01,", sjis("B,foo,p,,,仕事,2024/01/01,"),
                       "C,,p,,MAIL@A,news,2024/01/01,", "D,bar,p,,b@b,Misc,2024/01/01,"});
        Tdefault& d = run.defaults();
        QCOMPARE(defaultTexts(d), (QStringList{"Taro", "", "taro@x", "仕事"}));
        QCOMPARE(run.vault().defaultsLine(), sjis("Taro,,taro@x,仕事"));
        // Each list starts with the default and adds entry values in order, skipping empty values
        // and repeats that differ only in case: foo after Foo, MAIL@A after mail@a, news after
        // News, and B's 仕事.
        const QStringList logins{"Taro", "Foo", "bar"};
        const QStringList mails{"taro@x", "mail@a", "b@b"};
        const QStringList genres{"仕事", "News", "Misc"};
        QCOMPARE(run.comboItems(d.loginCombo()), logins);
        QCOMPARE(run.comboItems(d.mailCombo()), mails);
        QCOMPARE(run.comboItems(d.genreCombo()), genres);
        QCOMPARE(run.comboItems(run.editor().loginCombo()), logins);
        QCOMPARE(run.comboItems(run.editor().mailCombo()), mails);
        QCOMPARE(run.comboItems(run.editor().genreCombo()), genres);
        QCOMPARE(d.defaultsLine(), sjis("Taro,,taro@x,仕事"));
    }

    // Lines with fewer than four values leave the rest empty. Without entries, the login and genre
    // lists stay empty even when the line has values.
    void noEntriesNoLists_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("full line")
            << QByteArray("me,pw,m@x,web") << QStringList{"me", "pw", "m@x", "web"};
        QTest::newRow("short line") << QByteArray("me,pw") << QStringList{"me", "pw", "", ""};
        QTest::newRow("empty line") << QByteArray("") << QStringList{"", "", "", ""};
    }
    void noEntriesNoLists()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        EditorRun run(line);
        QCOMPARE(defaultTexts(run.defaults()), fields);
        for (QComboBox* combo : {run.defaults().loginCombo(), run.defaults().genreCombo(),
                                 run.editor().loginCombo(), run.editor().genreCombo()})
            QCOMPARE(combo->count(), 0);
    }

    void keepsInvalidBytesOfUntouchedDefaults()
    {
        // The password keeps these raw bytes in the defaults line when only genre is edited and
        // confirmed.
        const QByteArray odd = "x\x81 y";
        EditorRun run("me," + odd + ",m@x,web");
        run.main().editInputDefaults();
        run.defaults().genreCombo()->setEditText("news");
        QVERIFY(run.click(&run.defaults(), "ToolButton1"));
        QCOMPARE(run.defaults().defaultsLine(), "me," + odd + ",m@x,news");
        // And the editor's new entry takes the same bytes.
        run.main().addEntry();
        run.editor().titleEdit()->setText("t");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        // The new entry's line carries the same bytes, an empty URL and the fake clock's date.
        QCOMPARE(run.store().line(0), "t,me," + odd + ",,m@x,news,2024/03/05,");
    }

    // A comma refused at the confirm keeps blocking every other way of closing until it is
    // removed.
    void commaBlocksEveryWayOfClosing()
    {
        EditorRun run("me,pw,m@x,web");
        Tdefault& d = run.defaults();
        run.main().editInputDefaults();
        QVERIFY(d.isVisible());
        d.mailCombo()->setEditText("a,b");
        QVERIFY(run.click(&d, "ToolButton1"));
        QVERIFY(d.isVisible());
        // "決定" remembered the comma, so " ｷｬﾝｾﾙ" and Esc cannot close either.
        QVERIFY(run.click(&d, "ToolButton2"));
        QTest::keyClick(d.passwordEdit(), Qt::Key_Escape);
        d.close();
        QVERIFY(d.isVisible());
        // Four refusals in all, from the confirm, the cancel button, Esc and close. The written
        // line is still the one from start-up.
        QCOMPARE(run.shown(),
                 (QStringList{commaRefused, commaRefused, commaRefused, commaRefused}));
        QCOMPARE(d.defaultsLine(), QByteArray("me,pw,m@x,web"));
        // Once the comma is gone, the confirm closes the window and writes the new mail.
        d.mailCombo()->setEditText("ab");
        QVERIFY(run.click(&d, "ToolButton1"));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.defaultsLine(), QByteArray("me,pw,ab,web"));
    }

    void unstorableTextBlocksClosing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not Shift-JIS")
            << QStringLiteral("仕事€")
            << QStringLiteral("message: "
                              "『ジャンル』の欄にShift-"
                              "JISで表せない文字「€」があります。この文字は使えません。");
        QTest::newRow("line break")
            << QStringLiteral("a\nb")
            << QStringLiteral("message: 『ジャンル』の欄に改行があります。改行は使えません。");
    }
    void unstorableTextBlocksClosing()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        EditorRun run("me,pw,m@x,web");
        Tdefault& d = run.defaults();
        run.main().editInputDefaults();
        d.genreCombo()->setEditText(text);
        // Closing with such a text is refused with the message, and the window stays open.
        d.close();
        QVERIFY(d.isVisible());
        QCOMPARE(run.shown(), QStringList{message});
        // Written meanwhile (at shutdown), the last storable value stands.
        QCOMPARE(d.defaultsLine(), QByteArray("me,pw,m@x,web"));
        // The editor takes the text as it stands and refuses it at its commit.
        run.main().addEntry();
        QCOMPARE(run.editor().genreCombo()->currentText(), text);
        run.editor().titleEdit()->setText("t");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        // The editor adds nothing and shows one message of its own, making two in the shown list.
        QCOMPARE(run.store().size(), 0);
        QCOMPARE(run.shown().size(), 2);
    }

    void shutdownWithAnUnstorableFieldWritesTheLastConfirmedValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("byCloseBox");
        const QList<std::pair<const char*, std::pair<QString, QString>>> texts{
            {"comma", {QStringLiteral("a,b"), commaRefused}},
            {"not Shift-JIS",
             {QStringLiteral("仕事€"),
              QStringLiteral("message: 『ジャンル』の欄にShift-JISで表せない文字「€」があります。"
                             "この文字は使えません。")}},
            {"line break",
             {QStringLiteral("a\nb"),
              QStringLiteral("message: 『ジャンル』の欄に改行があります。改行は使えません。")}}};
        for (const auto& [name, pair] : texts) {
            // Each unstorable text is tried both after the first genre was confirmed by
            // ToolButton1 and after it was taken by the close box.
            QTest::addRow("%s after 決定", name) << pair.first << pair.second << false;
            QTest::addRow("%s after the close box", name) << pair.first << pair.second << true;
        }
    }
    void shutdownWithAnUnstorableFieldWritesTheLastConfirmedValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(bool, byCloseBox);
        EditorRun run("me,pw,m@x,web");
        Tdefault& d = run.defaults();
        run.main().editInputDefaults();
        d.genreCombo()->setEditText(QStringLiteral("趣味"));
        if (byCloseBox)
            d.close();
        else
            QVERIFY(run.click(&d, "ToolButton1"));
        QVERIFY(!d.isVisible());

        // Reopened and left with a text that cannot be stored when the program ends.
        run.main().editInputDefaults();
        d.genreCombo()->setEditText(text);
        d.close();
        QVERIFY(d.isVisible());
        // Yes answers whether to save before ending, so closing saves, and the data file begins
        // with the defaults line holding 趣味, not the refused text.
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        QVERIFY(run.main().close());
        QCOMPARE(
            run.shown(),
            (QStringList{message, QStringLiteral("confirmWithCancel: "
                                                 "現在のデータを保存してから終了しますか？")}));
        QVERIFY(run.folder.readDataText().startsWith(sjis("me,pw,m@x,趣味\r\n")));
    }

    void cancelPutsBackTheValuesOfTheOpening_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("cancel button") << false;
    }
    void cancelPutsBackTheValuesOfTheOpening()
    {
        QFETCH(bool, byEscape);
        EditorRun run("me,pw,m@x,web");
        Tdefault& d = run.defaults();
        // Set before opening, because the opening takes the fields as they are then, not the
        // vault's line, as the values a cancel puts back.
        d.genreCombo()->setEditText("before opening");
        run.main().editInputDefaults();
        d.genreCombo()->setEditText("changed");
        d.loginCombo()->setEditText("other");
        if (byEscape)
            QTest::keyClick(d.genreCombo()->lineEdit(), Qt::Key_Escape);
        else
            QVERIFY(run.click(&d, "ToolButton2"));
        QVERIFY(!d.isVisible());
        // Login and genre both return to their texts at opening, and the main window is enabled
        // after the cancel.
        QCOMPARE(defaultTexts(d), (QStringList{"me", "pw", "m@x", "before opening"}));
        QVERIFY(run.main().isEnabled());
    }

    void closeBoxKeepsEditedDefaultsInEffect()
    {
        EditorRun run("me,pw,m@x,web");
        Tdefault& d = run.defaults();
        run.main().editInputDefaults();
        d.genreCombo()->setEditText("趣味");
        // The close box hides the window and keeps 趣味 in effect for the editor's new entry.
        d.close();
        QVERIFY(!d.isVisible());
        run.main().addEntry();
        QCOMPARE(run.editor().genreCombo()->currentText(), QStringLiteral("趣味"));
        QVERIFY(run.click(&run.editor(), "ToolButton2"));
        // Reopened and cancelled: the close box did not change the remembered
        // defaults, but the opening took the new Genre as them.
        run.main().editInputDefaults();
        QVERIFY(run.click(&d, "ToolButton2"));
        QCOMPARE(d.genreCombo()->currentText(), QStringLiteral("趣味"));

        // Saving at shutdown writes 趣味 into the defaults line of the data file.
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.main().close();
        QVERIFY(run.folder.readDataText().startsWith(sjis("me,pw,m@x,趣味\r\n")));
    }

    // The vault's defaults changed by other ways than this window: the window
    // shows them, the editor fills new entries from them, and an edit here
    // changes only the field edited.
    void followsTheVaultsDefaults_data()
    {
        QTest::addColumn<std::function<void(EditorRun&)>>("change");
        QTest::newRow("set elsewhere") << std::function<void(EditorRun&)>(
            [](EditorRun& run) { run.vault().setDefaultsLine(sjis("you,pw,m@x,趣味")); });
        QTest::newRow("merged from the data file changed on disk")
            << std::function<void(EditorRun&)>([](EditorRun& run) {
                   // A defaults line followed by an empty line makes a data file with these
                   // defaults and no entries; the merge must report a change.
                   run.folder.writeDataText(sjis("you,pw,m@x,趣味\r\n\r\n"));
                   QVERIFY(run.vault().mergeChangesOnDisk(run.fakes().clock.today()));
               });
    }
    void followsTheVaultsDefaults()
    {
        QFETCH(std::function<void(EditorRun&)>, change);
        EditorRun run("me,pw,m@x,web");
        change(run);
        QCOMPARE(run.vault().defaultsLine(), sjis("you,pw,m@x,趣味"));
        expectFollowed(run, run.defaults());
        QVERIFY(run.shown().isEmpty());
    }

    // A run that ended without saving changed the defaults; the next run
    // restores its journal.
    void followsTheDefaultsOfARestoredJournal()
    {
        EditorRun run("me,pw,m@x,web");
        Tdefault* d = &run.defaults();
        run.main().editInputDefaults();
        d->loginCombo()->setEditText(QStringLiteral("you"));
        d->genreCombo()->setEditText(QStringLiteral("趣味"));
        QVERIFY(run.click(d, "ToolButton1"));
        // The clock moves on a second and the test waits until the journal is written, so the
        // change is in the journal when the run is dropped.
        run.fakes().clock.advanceSeconds(1);
        run.run->program->journal().waitUntilWritten();
        // Gone without its shutdown, the run leaves its journal; the next
        // one on the folder restores it.
        run.run.reset();
        // The data file still holds the start-up line, so only the journal has the change.
        QCOMPARE(run.folder.readDataText(), QByteArray("me,pw,m@x,web\r\n\r\n"));
        // The callback queues Yes before the new run starts, which answers its question whether to
        // restore the journal.
        run.run =
            std::make_unique<ProgramRun>(run.folder, nullptr, [](platform::FakePlatform& fakes) {
                fakes.dialogs.queueAnswer(platform::Answer::Yes);
            });
        QCOMPARE(run.shown(),
                 QStringList{QStringLiteral(
                     "confirm: 前回、保存されずに終了した変更があります。復元しますか？")});
        // Cleared so that the check at the end sees only dialogs shown after the restore.
        run.fakes().dialogs.clearShown();
        QCOMPARE(run.vault().defaultsLine(), sjis("you,pw,m@x,趣味"));
        expectFollowed(run, run.defaults());
        QVERIFY(run.shown().isEmpty());
    }

    void enterMovesFocusAndConfirmsInGenre()
    {
        EditorRun run("me,pw,m@x,web");
        Tdefault& d = run.defaults();
        run.main().editInputDefaults();
        const QList<QWidget*> order = {d.loginCombo(), d.passwordEdit(), d.mailCombo(),
                                       d.genreCombo()};
        // Return in each of the first three fields moves focus to the next one in order.
        for (int i = 0; i + 1 < order.size(); ++i) {
            order[i]->setFocus();
            QTest::keyClick(order[i], Qt::Key_Return);
            QCOMPARE(d.focusWidget(), order[i + 1]);
        }
        d.genreCombo()->setEditText("confirmed");
        // Enter in genre confirms and closes instead of moving focus.
        QTest::keyClick(d.genreCombo()->lineEdit(), Qt::Key_Enter);
        QVERIFY(!d.isVisible());
        // Confirmed: a later cancel keeps it.
        run.main().editInputDefaults();
        QVERIFY(run.click(&d, "ToolButton2"));
        // The confirmed genre is what a later cancel restores.
        QCOMPARE(d.genreCombo()->currentText(), QStringLiteral("confirmed"));
    }

    void helpButtonOpensTopic29()
    {
        EditorRun run("me,pw,m@x,web");
        // The help file is written into the data folder before ToolButton3 asks for topic 29 with
        // the file's full path.
        run.folder.write(QStringLiteral("tvlx.hlp"), "help");
        run.main().editInputDefaults();
        QVERIFY(run.click(&run.defaults(), "ToolButton3"));
        QCOMPARE(
            run.fakes().help.requests,
            QStringList{QStringLiteral("topic 29 ") + run.folder.file(QStringLiteral("tvlx.hlp"))});
    }

    void japaneseThroughInputMethodIntoEveryField()
    {
        EditorRun run("me,pw,m@x,web");
        Tdefault& d = run.defaults();
        run.main().editInputDefaults();
        const QList<QWidget*> fields = {d.loginCombo(), d.passwordEdit(), d.mailCombo(),
                                        d.genreCombo()};
        const QStringList words = {"山田", "合言葉", "ｍａｉｌ宛", "仕事"};
        for (int i = 0; i < fields.size(); ++i) {
            fields[i]->setFocus();
            // Each field is emptied first, combos through their edit text and the password edit by
            // clearing, so the committed word becomes the whole text.
            if (auto* combo = qobject_cast<QComboBox*>(fields[i]))
                combo->setEditText(QString());
            else
                d.passwordEdit()->clear();
            commitThroughInputMethod(fields[i], words[i]);
        }
        QCOMPARE(defaultTexts(d), words);
        QVERIFY(run.click(&d, "ToolButton1"));
        QVERIFY(!d.isVisible());
        // Confirming writes all four Japanese words into the defaults line.
        QCOMPARE(d.defaultsLine(), sjis("山田,合言葉,ｍａｉｌ宛,仕事"));
    }
};

QTEST_MAIN(TestDefaultsForm)
#include "test_defaults_form.moc"
