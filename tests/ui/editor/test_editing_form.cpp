// The entry editor driven through its widgets: the commit's checks and their
// order, the entry lines it stores, continuous registration, the combo lists,
// the keys, "初期値", closing, and the password generation into its field.
#include "editor_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const QByteArray defaultsLine = "me,secret,me@example.jp,web";
const QList<QByteArray> twoEntries = {"ABC,foo,pw1,http://a,a@x,news,2024/01/02,",
                                      "Second,bar,pw2,,,,2024/01/03,2024/02/01"};

const QString titleRequired = QStringLiteral("message: 登録名は必ず記入して下さい。");
const QString passwordRequired = QStringLiteral("message: パスワードは必ず記入して下さい。");

QString commaMessage(const char* field)
{
    return QStringLiteral("message: 『%1』の欄に「,（コンマ）」があります。この文字は使えません。")
        .arg(QString::fromUtf8(field));
}

} // namespace

class TestEditingForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void failedCommitShowsEachCheckInOrder_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty title and comma in login")
            << QStringList{"", "a,b", "pw", "", "", ""}
            << QStringList{titleRequired, commaMessage("ログイン名")} << "RegName1";
        QTest::newRow("empty title and empty password only report the title")
            << QStringList{"", "", "", "", "", ""} << QStringList{titleRequired} << "RegName1";
        QTest::newRow("empty password") << QStringList{"new", "", "", "", "", ""}
                                        << QStringList{passwordRequired} << "Password1";
        QTest::newRow("only the first comma field is reported")
            << QStringList{"new", "", "p,w", "", "m,ail", ""}
            << QStringList{commaMessage("パスワード")} << "";
        QTest::newRow("duplicate ignoring case, as typed")
            << QStringList{"abc", "", "pw", "", "", ""}
            << QStringList{QStringLiteral(
                   "message: 『abc』はすでに存在します。別の名前にして下さい。")}
            << "";
        QTest::newRow("duplicate then comma in genre")
            << QStringList{"second", "", "pw", "", "", "g,g"}
            << QStringList{QStringLiteral(
                               "message: 『second』はすでに存在します。別の名前にして下さい。"),
                           commaMessage("ジャンル")}
            << "";
        QTest::newRow("all three checks")
            << QStringList{"Abc", "", "", "u,rl", "", ""}
            << QStringList{passwordRequired,
                           QStringLiteral(
                               "message: 『Abc』はすでに存在します。別の名前にして下さい。"),
                           commaMessage("URL")}
            << "Password1";
        QTest::newRow("text Shift-JIS cannot hold")
            << QStringList{"new", "", "pw€x", "", "", ""}
            << QStringList{QStringLiteral(
                   "message: "
                   "『パスワード』の欄にShift-"
                   "JISで表せない文字「€」があります。この文字は使えません。")}
            << "";
        QTest::newRow("pasted line break")
            << QStringList{"new", "", "pw", "line\nbreak", "", ""}
            << QStringList{QStringLiteral(
                   "message: 『URL』の欄に改行があります。改行は使えません。")}
            << "";
        QTest::newRow("comma and text Shift-JIS cannot hold")
            << QStringList{"new", "", "pw", "", "m,", "ジャンル😀"}
            << QStringList{commaMessage("メールアドレス"),
                           QStringLiteral(
                               "message: "
                               "『ジャンル』の欄にShift-"
                               "JISで表せない文字「😀」があります。この文字は使えません。")}
            << "";
    }
    void failedCommitShowsEachCheckInOrder()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        EditorRun run(defaultsLine, twoEntries);
        run.main().addEntry();
        run.editor().URL1()->setFocus();
        run.type(texts);
        QVERIFY(run.click(&run.editor(), "ToolButton1"));

        QCOMPARE(run.shown(), messages);
        QCOMPARE(run.store().size(), 2);
        QCOMPARE(run.store().line(0), twoEntries[0]);
        QCOMPARE(run.store().line(1), twoEntries[1]);
        QVERIFY(run.editor().isVisible());
        QVERIFY(!run.main().isEnabled());
        QCOMPARE(run.editorTexts(), texts);
        if (!focus.isEmpty())
            QCOMPARE(run.editor().focusWidget()->objectName(), focus);
        else
            QCOMPARE(run.editor().focusWidget(), run.editor().URL1());
    }

    void newAndChangedEntryLinesOnFixedDates()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.select(1);
        run.main().addEntry();
        QCOMPARE(run.editor().windowTitle(), QStringLiteral("登録フォーム（新規）"));
        QCOMPARE(run.editorTexts(), (QStringList{"", "me", "secret", "", "me@example.jp", "web"}));
        QVERIFY(!run.main().isEnabled());
        QCOMPARE(run.editor().editIndex(), -1);
        run.type({QStringLiteral("銀行"), "taro", "p@ss word", "https://bank.example",
                  "taro@example.jp", QStringLiteral("お金")});
        QVERIFY(run.click(&run.editor(), "ToolButton1"));

        QCOMPARE(run.store().size(), 3);
        QCOMPARE(run.store().title(2), sjis("銀行"));
        QCOMPARE(run.store().line(2),
                 sjis("銀行,taro,p@ss word,https://bank.example,taro@example.jp,お金,2024/03/05,"));
        QVERIFY(!run.editor().isVisible());
        QVERIFY(run.main().isEnabled());
        // The selection stays where it was.
        QCOMPARE(run.main().titleList()->selectionModel()->selectedIndexes().value(0).row(), 1);

        run.fakes().clock.date = QDate(2024, 4, 1);
        run.select(2);
        run.main().changeEntry();
        QCOMPARE(run.editor().windowTitle(), QStringLiteral("登録フォーム（変更）"));
        QCOMPARE(run.editor().RegDay1()->text(), QStringLiteral("2024/03/05"));
        QCOMPARE(run.editor().editIndex(), 2);
        QVERIFY(!run.main().isEnabled());
        run.editor().Password1()->setText("changed");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QCOMPARE(run.store().line(2),
                 sjis("銀行,taro,changed,https://bank.example,taro@example.jp,お金,2024/03/05,"
                      "2024/04/01"));
        QCOMPARE(run.store().size(), 3);
        QVERIFY(run.main().isEnabled());
        QVERIFY(run.shown().isEmpty());
    }

    void changeModeMakesNoDuplicateCheck_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("title of another entry") << "abc";
        QTest::newRow("title unchanged") << "Second";
    }
    void changeModeMakesNoDuplicateCheck()
    {
        QFETCH(QString, title);
        EditorRun run(defaultsLine, twoEntries);
        run.select(1);
        run.main().changeEntry();
        run.editor().RegName1()->setText(title);
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QVERIFY(run.shown().isEmpty());
        QCOMPARE(run.store().title(1), title.toLatin1());
        QCOMPARE(run.store().line(1), title.toLatin1() + ",bar,pw2,,,,2024/01/03,2024/03/05");
    }

    void changeKeepsBytesOfUntouchedFields()
    {
        // Mail holds bytes that are not valid Shift-JIS (a lead byte before a blank).
        const QByteArray odd = "x\x81 y";
        EditorRun run(defaultsLine, {"T,l,p,u," + odd + ",g,2024/01/02,"});
        run.select(0);
        run.main().changeEntry();
        run.editor().Password1()->setText("new");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QCOMPARE(run.store().line(0), "T,l,new,u," + odd + ",g,2024/01/02,2024/03/05");
    }

    void shortEntryLineGivesEmptyRegDay()
    {
        EditorRun run(defaultsLine, {"T,l,p,u,m,g,2024/01/02"});
        run.select(0);
        run.main().changeEntry();
        QCOMPARE(run.editor().RegDay1()->text(), QString());
        QCOMPARE(run.editorTexts(), (QStringList{"T", "l", "p", "u", "m", "g"}));
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QCOMPARE(run.store().line(0), QByteArray("T,l,p,u,m,g,,2024/03/05"));
    }

    void changeWithoutSelectionDoesNothing()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.main().changeEntry();
        QVERIFY(!run.editor().isVisible());
        QVERIFY(run.main().isEnabled());
        QVERIFY(run.shown().isEmpty());
    }

    void storeRewrittenUnderOpenChangeEditor_data()
    {
        QTest::addColumn<int>("removeFirst");
        QTest::newRow("entry moved up") << 0;
        QTest::newRow("entry gone, index beyond the end") << 1;
    }
    void storeRewrittenUnderOpenChangeEditor()
    {
        QFETCH(int, removeFirst);
        EditorRun run(defaultsLine, twoEntries);
        run.select(1);
        run.main().changeEntry();
        run.editor().Password1()->setText("mine");
        // The batch list writes back a changed list meanwhile.
        run.store().remove(removeFirst);
        const QByteArray survivor = run.store().line(0);
        QVERIFY(run.click(&run.editor(), "ToolButton1"));

        QCOMPARE(run.shown(), QStringList{QStringLiteral(
                                  "message: 変更中の項目は一括リストで書き換えられたため、"
                                  "変更した内容を新しい項目として末尾に登録しました。")});
        QCOMPARE(run.store().size(), 2);
        QCOMPARE(run.store().line(0), survivor);
        QCOMPARE(run.store().line(1), QByteArray("Second,bar,mine,,,,2024/01/03,2024/03/05"));
        QCOMPARE(run.main().counterText(), QStringLiteral("・登録件数 >> 2 件"));
    }

    void continuousRegistrationStaysOpenWithDefaults()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.setOptions([](Options& o) { o.autoGenerateOnNew = true; });
        run.main().addEntry();
        QVERIFY(run.editor().Password1()->text() != QLatin1String("secret"));
        run.type({"one", "l1", "p1", "u1", "m1", "g1"});
        QVERIFY(run.click(&run.editor(), "ToolButton5"));
        QCOMPARE(run.store().size(), 3);
        QCOMPARE(run.store().line(2), QByteArray("one,l1,p1,u1,m1,g1,2024/03/05,"));
        QVERIFY(run.editor().isVisible());
        QVERIFY(run.editor().isNewMode());
        QVERIFY(run.main().isEnabled());
        // No password is generated for the next entry: the default comes back.
        QCOMPARE(run.editorTexts(), (QStringList{"", "me", "secret", "", "me@example.jp", "web"}));
        QCOMPARE(run.editor().focusWidget(), run.editor().RegName1());

        // Insert in new mode registers the next one the same way.
        run.editor().RegName1()->setText("two");
        QTest::keyClick(run.editor().RegName1(), Qt::Key_Insert);
        QCOMPARE(run.store().size(), 4);
        QCOMPARE(run.store().line(3), QByteArray("two,me,secret,,me@example.jp,web,2024/03/05,"));
        QVERIFY(run.editor().isVisible());
        QVERIFY(run.shown().isEmpty());
    }

    void continuousRegistrationIsNewModeOnly()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.select(0);
        run.main().changeEntry();
        QVERIFY(!run.editor().findChild<QToolButton*>("ToolButton5")->isVisible());
        QCOMPARE(run.editor().ToolBar1()->x(), 85);
        run.editor().RegName1()->setText("renamed");
        QTest::keyClick(run.editor().Login1(), Qt::Key_Insert);
        QVERIFY(run.editor().isVisible());
        QCOMPARE(run.store().line(0), twoEntries[0]);
        QCOMPARE(run.editor().RegName1()->text(), QStringLiteral("renamed"));
        QVERIFY(run.click(&run.editor(), "ToolButton2"));

        run.main().addEntry();
        QVERIFY(run.editor().findChild<QToolButton*>("ToolButton5")->isVisible());
        QCOMPARE(run.editor().ToolBar1()->x(), 27);
    }

    // Insert alone is the editor's; with Shift or Ctrl it is the field's paste and copy.
    void insertWithAModifierPastesOrCopies_data()
    {
        QTest::addColumn<bool>("newMode");
        QTest::addColumn<int>("modifier");
        for (const bool newMode : {true, false}) {
            const char* mode = newMode ? "new mode" : "change mode";
            QTest::addRow("%s, Shift+Insert pastes", mode) << newMode << int(Qt::ShiftModifier);
            QTest::addRow("%s, Ctrl+Insert copies", mode) << newMode << int(Qt::ControlModifier);
        }
    }
    void insertWithAModifierPastesOrCopies()
    {
        QFETCH(bool, newMode);
        QFETCH(int, modifier);
        EditorRun run(defaultsLine, twoEntries);
        if (newMode) {
            run.main().addEntry();
        } else {
            run.select(0);
            run.main().changeEntry();
        }
        QLineEdit* title = run.editor().RegName1();
        title->setText(QStringLiteral("typed"));
        title->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));

        QTest::keyClick(title, Qt::Key_Insert, Qt::KeyboardModifiers(modifier));
        if (modifier == Qt::ShiftModifier) {
            QCOMPARE(title->text(), QStringLiteral("from the clipboard"));
        } else {
            QCOMPARE(title->text(), QStringLiteral("typed"));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("typed"));
        }
        QCOMPARE(run.store().size(), 2);
        QCOMPARE(run.store().line(0), twoEntries[0]);
        QVERIFY(run.editor().isVisible());
        QVERIFY(run.shown().isEmpty());
    }

    void comboListsLearnNewValues()
    {
        EditorRun run(defaultsLine, twoEntries);
        TEditing& e = run.editor();
        const QStringList logins = run.comboItems(e.Login1());
        const QStringList mails = run.comboItems(e.Mail1());
        QCOMPARE(logins, (QStringList{"me", "foo", "bar"}));
        run.main().addEntry();
        run.type({"n1", "FOO", "pw", "", "", "Travel"});
        QVERIFY(run.click(&e, "ToolButton5"));
        QCOMPARE(run.comboItems(e.Login1()), logins);
        QCOMPARE(run.comboItems(e.Mail1()), mails);
        QCOMPARE(run.comboItems(e.Genre1()), (QStringList{"Travel", "web", "news"}));
        run.type({"n2", "Neu", "pw", "", "NEU@x", "travel"});
        QVERIFY(run.click(&e, "ToolButton1"));
        QCOMPARE(run.comboItems(e.Login1()), (QStringList{"Neu", "me", "foo", "bar"}));
        QCOMPARE(run.comboItems(e.Mail1()), (QStringList{"NEU@x", "me@example.jp", "a@x"}));
        QCOMPARE(run.comboItems(e.Genre1()), (QStringList{"Travel", "web", "news"}));
        // The defaults window keeps its own lists.
        QCOMPARE(run.comboItems(run.defaults().Genre1()), (QStringList{"web", "news"}));
    }

    void enterMovesFocusAndConfirmsInGenre()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.main().addEntry();
        TEditing& e = run.editor();
        e.RegName1()->setText("entered");
        const QList<QWidget*> order = {e.RegName1(), e.Login1(), e.Password1(),
                                       e.URL1(),     e.Mail1(),  e.Genre1()};
        for (int i = 0; i + 1 < order.size(); ++i) {
            order[i]->setFocus();
            QTest::keyClick(order[i], Qt::Key_Return);
            QCOMPARE(e.focusWidget(), order[i + 1]);
        }
        // Enter in the Login field's line edit, and with a modifier.
        e.Login1()->setFocus();
        QTest::keyClick(e.Login1()->lineEdit(), Qt::Key_Enter, Qt::ShiftModifier);
        QCOMPARE(e.focusWidget(), e.Password1());
        QTest::keyClick(e.Genre1()->lineEdit(), Qt::Key_Return);
        QVERIFY(!e.isVisible());
        QCOMPARE(run.store().line(2),
                 QByteArray("entered,me,secret,,me@example.jp,web,2024/03/05,"));
    }

    void escapeAndCloseBoxCancel_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("close box") << false;
    }
    void escapeAndCloseBoxCancel()
    {
        QFETCH(bool, byEscape);
        EditorRun run(defaultsLine, twoEntries);
        run.main().addEntry();
        run.type({"t", "l", "p", "u", "m", "g"});
        run.editor().Panel2()->click();
        QVERIFY(run.editor().generating());
        if (byEscape)
            QTest::keyClick(run.editor().Mail1(), Qt::Key_Escape);
        else
            run.editor().close();
        QVERIFY(!run.editor().isVisible());
        QVERIFY(run.main().isEnabled());
        QCOMPARE(run.editor().stopFlag(), 1);
        QVERIFY(!run.editor().generating());
        QCOMPARE(run.store().size(), 2);
    }

    void defaultsButtonInChangeModeKeepsRegDay()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.select(0);
        run.main().changeEntry();
        QVERIFY(run.click(&run.editor(), "ToolButton3"));
        QCOMPARE(run.editorTexts(), (QStringList{"", "me", "secret", "", "me@example.jp", "web"}));
        QCOMPARE(run.editor().RegDay1()->text(), QStringLiteral("2024/01/02"));
        QVERIFY(!run.editor().isNewMode());
        run.editor().RegName1()->setText("Fresh");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QCOMPARE(run.store().size(), 2);
        QCOMPARE(run.store().line(0),
                 QByteArray("Fresh,me,secret,,me@example.jp,web,2024/01/02,2024/03/05"));
    }

    void generatedPasswordOnOpening()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.setOptions([](Options& o) {
            o.autoGenerateOnNew = true;
            o.showGenerateButton = false;
            o.genLower = o.genUpper = false;
            o.genLength = 4;
        });
        run.main().addEntry();
        QVERIFY(!run.editor().Panel2()->isVisible());
        QVERIFY(
            QRegularExpression("^[0-9]{4}$").match(run.editor().Password1()->text()).hasMatch());
        QVERIFY(run.click(&run.editor(), "ToolButton2"));

        // Nothing to draw from: an empty password, and the commit says so.
        run.setOptions([](Options& o) {
            o.genDigits = false;
            o.showGenerateButton = true;
        });
        run.main().addEntry();
        QVERIFY(run.editor().Panel2()->isVisible());
        QCOMPARE(run.editor().Password1()->text(), QString());
        run.editor().RegName1()->setText("x");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QCOMPARE(run.shown(), QStringList{passwordRequired});
        QVERIFY(run.click(&run.editor(), "ToolButton2"));
    }

    void autoRunsUntilStopped()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.setOptions([](Options& o) { o.genLength = 12; });
        run.main().addEntry();
        TEditing& e = run.editor();
        QCOMPARE(e.Panel2()->text(), QStringLiteral("Auto"));
        e.Panel2()->click();
        QCOMPARE(e.Panel2()->text(), QStringLiteral("Stop"));
        QSet<QString> seen;
        QTRY_VERIFY((seen.insert(e.Password1()->text()), seen.size() > 20));
        e.Panel2()->click();
        QCOMPARE(e.Panel2()->text(), QStringLiteral("Auto"));
        const QString last = e.Password1()->text();
        QCOMPARE(last.size(), 12);
        QTest::qWait(20);
        QCOMPARE(e.Password1()->text(), last);

        // A commit during a run stores what the field showed; the caption stays.
        e.Panel2()->click();
        QTest::qWait(10);
        e.RegName1()->setText("during run");
        const QString shownAtClick = e.Password1()->text();
        QVERIFY(run.click(&e, "ToolButton1"));
        QTest::qWait(20);
        QCOMPARE(run.store().line(2),
                 "during run,me," + shownAtClick.toLatin1() + ",,me@example.jp,web,2024/03/05,");
        QCOMPARE(e.Password1()->text(), shownAtClick);
        run.main().addEntry();
        QCOMPARE(e.Panel2()->text(), QStringLiteral("Stop"));
        e.Panel2()->click();
        QCOMPARE(e.Panel2()->text(), QStringLiteral("Auto"));
        QVERIFY(!e.generating());
    }

    void endingTheProgramDuringARun()
    {
        auto run = std::make_unique<EditorRun>(defaultsLine, twoEntries);
        run->main().addEntry();
        QPointer<TEditing> editor = &run->editor();
        QPointer<QLineEdit> password = editor->Password1();
        editor->Panel2()->click();
        // The run is going: the password keeps changing.
        QVERIFY(editor->generating());
        const QString before = password->text();
        QTRY_VERIFY_WITH_TIMEOUT(password->text() != before, 2000);

        run.reset();
        // The windows went, and the run with them: no pass is left to fill a
        // field that is gone (the sanitizer build would see one).
        QVERIFY(editor.isNull());
        QVERIFY(password.isNull());
        QTest::qWait(20);
    }

    void japaneseThroughInputMethodIntoEveryField()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.main().addEntry();
        TEditing& e = run.editor();
        const QList<QWidget*> fields = {e.RegName1(), e.Login1(), e.Password1(),
                                        e.URL1(),     e.Mail1(),  e.Genre1()};
        const QStringList words = {"日本語の題名", "ログイン名前", "パス語",
                                   "ＵＲＬ欄",     "メール宛先",   "趣味"};
        for (int i = 0; i < fields.size(); ++i) {
            fields[i]->setFocus();
            run.editor().setField(TEditing::Field(i), QString(), {});
            commitThroughInputMethod(fields[i], words[i]);
            QCOMPARE(e.fieldText(TEditing::Field(i)), words[i]);
        }
        QVERIFY(run.click(&e, "ToolButton1"));
        QCOMPARE(run.store().line(2),
                 sjis("日本語の題名,ログイン名前,パス語,ＵＲＬ欄,メール宛先,趣味,2024/03/05,"));
    }
};

QTEST_MAIN(TestEditingForm)
#include "test_editing_form.moc"
