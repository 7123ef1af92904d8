// The entry editor driven through its widgets: the commit's checks and their
// order, the entry lines it stores, continuous registration, the combo lists,
// the keys, "初期値", closing, and the password generation into its field.
#include "editor_fixture.h"
#include "input_method_probe.h"
#include "store/entries/entry.h"
#include "store/text/cp932.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The defaults window's login, password, mail and genre, in that order. A new entry is expected to
// open with these four filled in and with Title and URL empty, as checked where the editor first
// opens.
const QByteArray defaultsLine = "me,secret,me@example.jp,web";
// Each line holds title, login, password, URL, mail, genre, registration day and change day. The
// first line ends in a comma, so its change day is empty. The titles "ABC" and "Second" are what
// the duplicate rows below collide with, ignoring case.
const QList<QByteArray> twoEntries = {"ABC,foo,pw1,http://a,a@x,news,2024/01/02,",
                                      "Second,bar,pw2,,,,2024/01/03,2024/02/01"};

// Expected dialog texts, written with the "message: " prefix that run.shown() reports them with.
const QString titleRequired = QStringLiteral("message: 登録名は必ず記入して下さい。");
const QString passwordRequired = QStringLiteral("message: パスワードは必ず記入して下さい。");

// Builds the comma refusal for one field's Japanese label. The label arrives as UTF-8 bytes and is
// decoded before it is substituted, so callers can pass string literals.
QString commaMessage(const char* field)
{
    return QStringLiteral("message: 『%1』の欄に「,（コンマ）」があります。この文字は使えません。")
        .arg(QString::fromUtf8(field));
}

} // namespace

class TestEditingForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls cleanup after every test function and after every data row, so this fixture
    // check runs once per row.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // Each row holds the six field texts in editor order (title, login, password, URL, mail,
    // genre), every message expected in the order shown, and the object name of the widget that
    // should then have focus. An empty focus means focus stays in the URL field, where the test
    // put it.
    void failedCommitShowsEachCheckInOrder_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        // The empty title is reported, and the comma check still runs afterwards; focus goes to
        // the title field.
        QTest::newRow("empty title and comma in login")
            << QStringList{"", "a,b", "pw", "", "", ""}
            << QStringList{titleRequired, commaMessage("ログイン名")} << "RegName1";
        // Once the title is missing, the password check is not reported, so only one of the two
        // required-field messages appears.
        QTest::newRow("empty title and empty password only report the title")
            << QStringList{"", "", "", "", "", ""} << QStringList{titleRequired} << "RegName1";
        // The title is present, so the missing password is reported and focus moves to the
        // password field.
        QTest::newRow("empty password") << QStringList{"new", "", "", "", "", ""}
                                        << QStringList{passwordRequired} << "Password1";
        // The password comes before mail in field order, so only its comma is reported and the one
        // in mail is not.
        QTest::newRow("only the first comma field is reported")
            << QStringList{"new", "", "p,w", "", "m,ail", ""}
            << QStringList{commaMessage("パスワード")} << "";
        // "abc" collides with the stored "ABC". The message quotes the title as typed, not as
        // stored, and focus is not moved.
        QTest::newRow("duplicate ignoring case, as typed")
            << QStringList{"abc", "", "pw", "", "", ""}
            << QStringList{QStringLiteral(
                   "message: 『abc』はすでに存在します。別の名前にして下さい。")}
            << "";
        // The duplicate message comes before the comma message, and both are shown.
        QTest::newRow("duplicate then comma in genre")
            << QStringList{"second", "", "pw", "", "", "g,g"}
            << QStringList{QStringLiteral(
                               "message: 『second』はすでに存在します。別の名前にして下さい。"),
                           commaMessage("ジャンル")}
            << "";
        // All three kinds appear in order: required password, duplicate, comma. Focus follows the
        // required-field check, not the later ones.
        QTest::newRow("all three checks")
            << QStringList{"Abc", "", "", "u,rl", "", ""}
            << QStringList{passwordRequired,
                           QStringLiteral(
                               "message: 『Abc』はすでに存在します。別の名前にして下さい。"),
                           commaMessage("URL")}
            << "Password1";
        // A character with no Shift-JIS encoding gets its own message, naming both the field and
        // the character.
        QTest::newRow("text Shift-JIS cannot hold")
            << QStringList{"new", "", "pw€x", "", "", ""}
            << QStringList{QStringLiteral(
                   "message: "
                   "『パスワード』の欄にShift-"
                   "JISで表せない文字「€」があります。この文字は使えません。")}
            << "";
        // A line break, as a paste could bring, is refused with a message of its own.
        QTest::newRow("pasted line break")
            << QStringList{"new", "", "pw", "line\nbreak", "", ""}
            << QStringList{QStringLiteral(
                   "message: 『URL』の欄に改行があります。改行は使えません。")}
            << "";
        // A comma in one field and an unencodable character in another are both reported, the
        // comma first.
        QTest::newRow("comma and text Shift-JIS cannot hold")
            << QStringList{"new", "", "pw", "", "m,", "ジャンル😀"}
            << QStringList{commaMessage("メールアドレス"),
                           QStringLiteral(
                               "message: "
                               "『ジャンル』の欄にShift-"
                               "JISで表せない文字「😀」があります。この文字は使えません。")}
            << "";
    }
    // Every row must leave the store untouched, the editor open with the texts as typed, and the
    // main window still disabled.
    void failedCommitShowsEachCheckInOrder()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        EditorRun run(defaultsLine, twoEntries);
        run.main().addEntry();
        // Focus is set here first, so the rows with no focus name can show that a refused commit
        // left focus where it was.
        run.editor().urlEdit()->setFocus();
        // run.type fills the six fields in editor order.
        run.type(texts);
        QVERIFY(run.click(&run.editor(), "ToolButton1"));

        QCOMPARE(run.shown(), messages);
        QCOMPARE(run.store().size(), 2);
        QCOMPARE(run.store().line(0), twoEntries[0]);
        QCOMPARE(run.store().line(1), twoEntries[1]);
        QVERIFY(run.editor().isVisible());
        QVERIFY(!run.main().isEnabled());
        // A refused commit neither clears nor trims any field.
        QCOMPARE(run.editorTexts(), texts);
        if (!focus.isEmpty())
            QCOMPARE(run.editor().focusWidget()->objectName(), focus);
        else
            QCOMPARE(run.editor().focusWidget(), run.editor().urlEdit());
    }

    // Adds an entry and later changes it, with the fake clock moved between the two steps, so the
    // registration day and change day differ.
    void newAndChangedEntryLinesOnFixedDates()
    {
        EditorRun run(defaultsLine, twoEntries);
        // A row is selected before adding, to show that adding leaves the selection alone.
        run.select(1);
        run.main().addEntry();
        QCOMPARE(run.editor().windowTitle(), QStringLiteral("登録フォーム（新規）"));
        QCOMPARE(run.editorTexts(), (QStringList{"", "me", "secret", "", "me@example.jp", "web"}));
        QVERIFY(!run.main().isEnabled());
        // An editIndex of -1 marks new mode; in change mode it is the row being edited.
        QCOMPARE(run.editor().editIndex(), -1);
        // The blank and the "@" in the password are stored exactly as typed.
        run.type({QStringLiteral("銀行"), "taro", "p@ss word", "https://bank.example",
                  "taro@example.jp", QStringLiteral("お金")});
        QVERIFY(run.click(&run.editor(), "ToolButton1"));

        QCOMPARE(run.store().size(), 3);
        // Titles and lines are kept as Shift-JIS bytes, so the expected values go through sjis().
        QCOMPARE(run.store().title(2), sjis("銀行"));
        // A new line ends with the fake clock's day as registration day, then an empty change day
        // after the trailing comma.
        QCOMPARE(run.store().line(2),
                 sjis("銀行,taro,p@ss word,https://bank.example,taro@example.jp,お金,2024/03/05,"));
        QVERIFY(!run.editor().isVisible());
        QVERIFY(run.main().isEnabled());
        // The selection stays where it was.
        QCOMPARE(run.main().titleList()->selectionModel()->selectedIndexes().value(0).row(), 1);

        // Moves the fake clock forward, so the change day written below differs from the
        // registration day.
        run.fakes().clock.date = QDate(2024, 4, 1);
        run.select(2);
        run.main().changeEntry();
        QCOMPARE(run.editor().windowTitle(), QStringLiteral("登録フォーム（変更）"));
        // Change mode shows the stored registration day in its label, and editIndex holds the
        // selected row.
        QCOMPARE(run.editor().regDayLabel()->text(), QStringLiteral("2024/03/05"));
        QCOMPARE(run.editor().editIndex(), 2);
        QVERIFY(!run.main().isEnabled());
        run.editor().passwordEdit()->setText("changed");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        // The change keeps the registration day and fills the eighth field with the clock's new
        // day.
        QCOMPARE(run.store().line(2),
                 sjis("銀行,taro,changed,https://bank.example,taro@example.jp,お金,2024/03/05,"
                      "2024/04/01"));
        QCOMPARE(run.store().size(), 3);
        QVERIFY(run.main().isEnabled());
        QVERIFY(run.shown().isEmpty());
    }

    // Which stored titles a new title collides with, also after the list
    // changed since the editor last checked.
    void duplicateTitleFollowsTheList_data()
    {
        // "change" names what happens to the store between the first, refused commit and the
        // second; an empty value means nothing happens.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("taken");
        QTest::newRow("other case") << ""
                                    << "aBc" << true;
        // The stored third title is full-width "ＷＥＢ". Full-width letters are matched ignoring case
        // too.
        QTest::newRow("full-width letters in other case") << ""
                                                          << "ｗｅｂ" << true;
        // Half-width "web" does not match full-width "ＷＥＢ", and no stored title is "web", so the
        // title is free.
        QTest::newRow("half-width is another title") << ""
                                                     << "web" << false;
        // Blanks are not trimmed before the comparison, so " abc" and "ABC " count as new titles.
        QTest::newRow("a leading blank is another title") << ""
                                                          << " abc" << false;
        QTest::newRow("a trailing blank is another title") << ""
                                                           << "ABC " << false;
        // "Later" is appended after the first check, and "LATER" must still collide with it.
        QTest::newRow("appended meanwhile") << "append"
                                            << "LATER" << true;
        // Entry 0 is renamed from "ABC" to "Other", so "abc" becomes free while "OTHER" becomes
        // taken.
        QTest::newRow("old title of an entry renamed meanwhile") << "rename"
                                                                 << "abc" << false;
        QTest::newRow("new title of an entry renamed meanwhile") << "rename"
                                                                 << "OTHER" << true;
        QTest::newRow("removed meanwhile") << "remove"
                                           << "abc" << false;
        // assign replaces the whole list with the single entry "New", so "second" no longer
        // collides.
        QTest::newRow("list replaced meanwhile") << "assign"
                                                 << "second" << false;
        // An entry stored through ToolButton5 while the same editor stays open counts for the next
        // check.
        QTest::newRow("stored by continuous registration") << "continue"
                                                           << "MINE" << true;
    }
    void duplicateTitleFollowsTheList()
    {
        QFETCH(QString, change);
        QFETCH(QString, title);
        QFETCH(bool, taken);
        // A third entry with a full-width title, encoded to Shift-JIS for the store.
        EditorRun run(defaultsLine,
                      {twoEntries[0], twoEntries[1], sjis("ＷＥＢ,w,pw3,,,,2024/01/04,")});
        run.main().addEntry();
        // A first check, refused for the missing password.
        run.type({"first", "", "", "", "", ""});
        // The first commit is refused, so the editor has already run a check before the store
        // changes; the second check must see the list as it stands then.
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QCOMPARE(run.shown(), QStringList{passwordRequired});
        // Clears the recorded dialogs, so the messages of the second commit are compared on their
        // own.
        run.fakes().dialogs.clearShown();

        EntryStore& store = run.store();
        if (change == "append") {
            // The store takes the title separately from the full line.
            store.append("Later", "Later,,pw,,,,2024/03/01,");
        } else if (change == "rename") {
            store.replace(0, "Other", "Other,foo,pw1,http://a,a@x,news,2024/01/02,");
        } else if (change == "remove") {
            store.remove(0);
        } else if (change == "assign") {
            store.assign({{"New", "New,,pw,,,,2024/03/01,"}});
        } else if (change == "continue") {
            run.type({"Mine", "", "pw", "", "", ""});
            // ToolButton5 stores the entry and keeps the editor open in new mode, so the same
            // editor makes the next check.
            QVERIFY(run.click(&run.editor(), "ToolButton5"));
        }
        // The size is taken after the change, as the base for both expected outcomes.
        const int size = store.size();
        run.type({title, "", "pw", "", "", ""});
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        if (taken) {
            QCOMPARE(run.shown(),
                     QStringList{
                         QStringLiteral("message: 『%1』はすでに存在します。別の名前にして下さい。")
                             .arg(title)});
            QCOMPARE(store.size(), size);
            QVERIFY(run.editor().isVisible());
        } else {
            QVERIFY(run.shown().isEmpty());
            QCOMPARE(store.size(), size + 1);
            // A new entry is appended at index size, and its title is stored as the Shift-JIS
            // encoding of what was typed.
            QCOMPARE(store.title(size), *cp932::encode(title));
        }
    }

    void changeModeMakesNoDuplicateCheck_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("title of another entry") << "abc";
        QTest::newRow("title unchanged") << "Second";
    }
    // Change mode makes no duplicate check: neither another entry's title nor the entry's own
    // title is refused.
    void changeModeMakesNoDuplicateCheck()
    {
        QFETCH(QString, title);
        EditorRun run(defaultsLine, twoEntries);
        run.select(1);
        run.main().changeEntry();
        run.editor().titleEdit()->setText(title);
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QVERIFY(run.shown().isEmpty());
        // toLatin1 matches the stored bytes here because both titles are ASCII.
        QCOMPARE(run.store().title(1), title.toLatin1());
        // Only the title is replaced; the other fields and the registration day stay, and the
        // change day is added.
        QCOMPARE(run.store().line(1), title.toLatin1() + ",bar,pw2,,,,2024/01/03,2024/03/05");
    }

    // Changing one field must write the other fields' original bytes back, not text decoded from
    // them and encoded again.
    void changeKeepsBytesOfUntouchedFields()
    {
        // Mail holds bytes that are not valid Shift-JIS (a lead byte before a blank).
        const QByteArray odd = "x\x81 y";
        EditorRun run(defaultsLine, {"T,l,p,u," + odd + ",g,2024/01/02,"});
        run.select(0);
        run.main().changeEntry();
        run.editor().passwordEdit()->setText("new");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        // The line is compared byte for byte, so any change to the odd mail bytes would fail here.
        QCOMPARE(run.store().line(0), "T,l,new,u," + odd + ",g,2024/01/02,2024/03/05");
    }

    // A line with seven fields and no trailing comma opens with an empty registration day. On
    // commit, the seventh field is written empty, followed by the change day.
    void shortEntryLineGivesEmptyRegDay()
    {
        EditorRun run(defaultsLine, {"T,l,p,u,m,g,2024/01/02"});
        run.select(0);
        run.main().changeEntry();
        QCOMPARE(run.editor().regDayLabel()->text(), QString());
        // The six text fields still come from the first six values of the short line.
        QCOMPARE(run.editorTexts(), (QStringList{"T", "l", "p", "u", "m", "g"}));
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QCOMPARE(run.store().line(0), QByteArray("T,l,p,u,m,g,,2024/03/05"));
    }

    // With no row selected, changeEntry opens nothing, keeps the main window enabled and shows no
    // dialog.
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
        // Which row is removed while the change editor is open on row 1.
        QTest::addColumn<int>("removeFirst");
        // Removing row 0 moves the edited entry to index 0, while the editor still holds index 1.
        QTest::newRow("entry moved up") << 0;
        // Removing row 1 drops the edited entry itself, and index 1 is then past the end of a
        // one-line store.
        QTest::newRow("entry gone, index beyond the end") << 1;
    }
    // In both cases the commit appends the edit as a new last entry and says so, instead of
    // overwriting whatever now sits at the stored index.
    void storeRewrittenUnderOpenChangeEditor()
    {
        QFETCH(int, removeFirst);
        EditorRun run(defaultsLine, twoEntries);
        run.select(1);
        run.main().changeEntry();
        run.editor().passwordEdit()->setText("mine");
        // The batch list writes back a changed list meanwhile.
        run.store().remove(removeFirst);
        // The remaining first line is recorded, to prove the commit leaves it alone.
        const QByteArray survivor = run.store().line(0);
        QVERIFY(run.click(&run.editor(), "ToolButton1"));

        QCOMPARE(run.shown(), QStringList{QStringLiteral(
                                  "message: 変更中の項目は一括リストで書き換えられたため、"
                                  "変更した内容を新しい項目として末尾に登録しました。")});
        QCOMPARE(run.store().size(), 2);
        QCOMPARE(run.store().line(0), survivor);
        // The appended line keeps the edited entry's own registration day and gets the clock's day
        // as change day.
        QCOMPARE(run.store().line(1), QByteArray("Second,bar,mine,,,,2024/01/03,2024/03/05"));
        // The main window's counter follows the rewritten store.
        QCOMPARE(run.main().counterText(), QStringLiteral("・登録件数 >> 2 件"));
    }

    // With autoGenerateOnNew, opening a new entry puts a generated password in place of the
    // default one.
    void continuousRegistrationStaysOpenWithDefaults()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.setOptions([](Options& o) { o.autoGenerateOnNew = true; });
        run.main().addEntry();
        QVERIFY(run.editor().passwordEdit()->text() != QLatin1String("secret"));
        run.type({"one", "l1", "p1", "u1", "m1", "g1"});
        // ToolButton5 stores the entry and leaves the editor open in new mode, with the main
        // window enabled again.
        QVERIFY(run.click(&run.editor(), "ToolButton5"));
        QCOMPARE(run.store().size(), 3);
        QCOMPARE(run.store().line(2), QByteArray("one,l1,p1,u1,m1,g1,2024/03/05,"));
        QVERIFY(run.editor().isVisible());
        QVERIFY(run.editor().isNewMode());
        QVERIFY(run.main().isEnabled());
        // No password is generated for the next entry: the default comes back.
        QCOMPARE(run.editorTexts(), (QStringList{"", "me", "secret", "", "me@example.jp", "web"}));
        // After continuous registration, focus returns to the title field, ready for the next
        // entry.
        QCOMPARE(run.editor().focusWidget(), run.editor().titleEdit());

        // Insert in new mode registers the next one the same way.
        run.editor().titleEdit()->setText("two");
        // In new mode, Insert with no modifier does what ToolButton5 does.
        QTest::keyClick(run.editor().titleEdit(), Qt::Key_Insert);
        QCOMPARE(run.store().size(), 4);
        // Only the title was typed; the other fields come from the defaults line.
        QCOMPARE(run.store().line(3), QByteArray("two,me,secret,,me@example.jp,web,2024/03/05,"));
        QVERIFY(run.editor().isVisible());
        QVERIFY(run.shown().isEmpty());
    }

    // Continuous registration exists only in new mode: its button is hidden in change mode and
    // Insert does nothing there.
    void continuousRegistrationIsNewModeOnly()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.select(0);
        run.main().changeEntry();
        QVERIFY(!run.editor().findChild<QToolButton*>("ToolButton5")->isVisible());
        // The toolbar's x position differs between the modes; both values are checked in this
        // test.
        QCOMPARE(run.editor().toolBar()->x(), 85);
        run.editor().titleEdit()->setText("renamed");
        // Insert pressed in the login combo neither stores nor closes, and the typed title is
        // kept.
        QTest::keyClick(run.editor().loginCombo(), Qt::Key_Insert);
        QVERIFY(run.editor().isVisible());
        QCOMPARE(run.store().line(0), twoEntries[0]);
        QCOMPARE(run.editor().titleEdit()->text(), QStringLiteral("renamed"));
        // ToolButton2 closes the editor without storing, so addEntry can open it again.
        QVERIFY(run.click(&run.editor(), "ToolButton2"));

        run.main().addEntry();
        QVERIFY(run.editor().findChild<QToolButton*>("ToolButton5")->isVisible());
        QCOMPARE(run.editor().toolBar()->x(), 27);
    }

    // Insert alone is the editor's; with Shift or Ctrl it is the field's paste and copy.
    void insertWithAModifierPastesOrCopies_data()
    {
        QTest::addColumn<bool>("newMode");
        QTest::addColumn<int>("modifier");
        // Both modes get a Shift and a Ctrl row, because Insert alone acts differently in new mode
        // and in change mode.
        for (const bool newMode : {true, false}) {
            const char* mode = newMode ? "new mode" : "change mode";
            QTest::addRow("%s, Shift+Insert pastes", mode) << newMode << int(Qt::ShiftModifier);
            QTest::addRow("%s, Ctrl+Insert copies", mode) << newMode << int(Qt::ControlModifier);
        }
    }
    // With Shift or Ctrl, Insert reaches the title field itself: nothing is stored, the editor
    // stays open, and no dialog appears.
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
        QLineEdit* title = run.editor().titleEdit();
        title->setText(QStringLiteral("typed"));
        // Everything is selected, so a paste replaces the whole text and a copy takes all of it.
        title->selectAll();
        // The clipboard is given different text first, so a paste and a copy can be told apart.
        QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));

        // The modifier travels through the data table as an int and is turned back into flags
        // here.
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

    // The login and mail combo lists start with the defaults value, followed by the stored values
    // in order.
    void comboListsLearnNewValues()
    {
        EditorRun run(defaultsLine, twoEntries);
        TEditing& e = run.editor();
        const QStringList logins = run.comboItems(e.loginCombo());
        const QStringList mails = run.comboItems(e.mailCombo());
        // "me" from the defaults comes first, then "foo" and "bar" from the two entries.
        QCOMPARE(logins, (QStringList{"me", "foo", "bar"}));
        run.main().addEntry();
        run.type({"n1", "FOO", "pw", "", "", "Travel"});
        // "FOO" matches "foo" ignoring case, so the login list stays as it was, while "Travel" is
        // new.
        QVERIFY(run.click(&e, "ToolButton5"));
        QCOMPARE(run.comboItems(e.loginCombo()), logins);
        QCOMPARE(run.comboItems(e.mailCombo()), mails);
        // A new value goes to the front of its list, ahead of the defaults and the stored values.
        QCOMPARE(run.comboItems(e.genreCombo()), (QStringList{"Travel", "web", "news"}));
        run.type({"n2", "Neu", "pw", "", "NEU@x", "travel"});
        // "travel" matches "Travel" and adds nothing. "Neu" and "NEU@x" are new and go to the
        // front; committing with ToolButton1 updates the lists as well.
        QVERIFY(run.click(&e, "ToolButton1"));
        QCOMPARE(run.comboItems(e.loginCombo()), (QStringList{"Neu", "me", "foo", "bar"}));
        QCOMPARE(run.comboItems(e.mailCombo()), (QStringList{"NEU@x", "me@example.jp", "a@x"}));
        QCOMPARE(run.comboItems(e.genreCombo()), (QStringList{"Travel", "web", "news"}));
        // The defaults window keeps its own lists.
        QCOMPARE(run.comboItems(run.defaults().genreCombo()), (QStringList{"web", "news"}));
    }

    // 0xEEFC is the NEC-selected form of a character whose plain encoding is
    // other bytes; a picked suggestion must store the bytes it was read from.
    void pickedSuggestionKeepsItsBytes_data()
    {
        // The same int picks the combo and the field of the parsed line, so this relies on
        // TEditing's field values matching the field order of an entry line.
        QTest::addColumn<int>("field");
        QTest::newRow("Login") << int(TEditing::Login);
        QTest::newRow("Mail") << int(TEditing::Mail);
        QTest::newRow("Genre") << int(TEditing::Genre);
    }

    void pickedSuggestionKeepsItsBytes()
    {
        QFETCH(int, field);
        const QByteArray odd = "\xEE\xFC";
        // A precondition: a decode and encode round trip changes these bytes, so a test that
        // stored re-encoded text would fail.
        QVERIFY(cp932::encode(cp932::decode(odd)) != odd);
        // Login, mail and genre are empty in the defaults and hold the odd bytes in the only
        // stored entry.
        EditorRun run(",secret,,", {"t," + odd + ",pw,," + odd + "," + odd + ",2024/01/02,"});
        TEditing& e = run.editor();
        run.main().addEntry();
        run.type({"n1", "", "pw", "", "", ""});
        QComboBox* combo = field == TEditing::Login  ? e.loginCombo()
                           : field == TEditing::Mail ? e.mailCombo()
                                                     : e.genreCombo();
        // The value is picked from the list by index, not typed, so the editor can know which
        // stored bytes it came from.
        combo->setCurrentIndex(combo->findText(cp932::decode(odd)));
        QCOMPARE(combo->currentText(), cp932::decode(odd));
        QVERIFY(run.click(&e, "ToolButton1"));
        QCOMPARE(run.store().size(), 2);
        // The stored field must hold the original two bytes, not the encoding of the decoded text.
        QCOMPARE(parseEntryLine(run.store().line(1)).field(field), odd);
    }

    // Return moves focus through the six fields in editor order; in the genre field it commits
    // like ToolButton1.
    void enterMovesFocusAndConfirmsInGenre()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.main().addEntry();
        TEditing& e = run.editor();
        e.titleEdit()->setText("entered");
        const QList<QWidget*> order = {e.titleEdit(), e.loginCombo(), e.passwordEdit(),
                                       e.urlEdit(),   e.mailCombo(),  e.genreCombo()};
        // The loop stops before the genre field, because Return there commits instead of moving
        // on.
        for (int i = 0; i + 1 < order.size(); ++i) {
            order[i]->setFocus();
            QTest::keyClick(order[i], Qt::Key_Return);
            QCOMPARE(e.focusWidget(), order[i + 1]);
        }
        // Enter in the Login field's line edit, and with a modifier.
        e.loginCombo()->setFocus();
        // The key is sent to the combo's line edit, where typing lands, and Shift does not change
        // the move.
        QTest::keyClick(e.loginCombo()->lineEdit(), Qt::Key_Enter, Qt::ShiftModifier);
        QCOMPARE(e.focusWidget(), e.passwordEdit());
        // Return in the genre field closes the editor and appends the entry.
        QTest::keyClick(e.genreCombo()->lineEdit(), Qt::Key_Return);
        QVERIFY(!e.isVisible());
        // Only the title was typed; every other field comes from the defaults line.
        QCOMPARE(run.store().line(2),
                 QByteArray("entered,me,secret,,me@example.jp,web,2024/03/05,"));
    }

    void escapeAndCloseBoxCancel_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("close box") << false;
    }
    // Esc and the close box both cancel: nothing is stored, the main window is enabled again, and
    // a running generator stops.
    void escapeAndCloseBoxCancel()
    {
        QFETCH(bool, byEscape);
        EditorRun run(defaultsLine, twoEntries);
        run.main().addEntry();
        run.type({"t", "l", "p", "u", "m", "g"});
        // Starts a generator run before closing, to show that closing ends it.
        run.editor().generatorButton()->click();
        QVERIFY(run.editor().generating());
        if (byEscape)
            QTest::keyClick(run.editor().mailCombo(), Qt::Key_Escape);
        else
            run.editor().close();
        QVERIFY(!run.editor().isVisible());
        QVERIFY(run.main().isEnabled());
        // The run ended: the password stays; the button keeps its caption.
        QVERIFY(!run.editor().generating());
        // Reads the password after closing and waits, to show the field no longer changes.
        const QString last = run.editor().passwordEdit()->text();
        QTest::qWait(20);
        QCOMPARE(run.editor().passwordEdit()->text(), last);
        // Closing leaves the button's caption at "Stop", even though the run has ended.
        QCOMPARE(run.editor().generatorButton()->text(), QStringLiteral("Stop"));
        QCOMPARE(run.store().size(), 2);
    }

    // The editor fills a new entry from the defaults window as it stands at
    // that moment, also when that window was changed while the editor was open.
    void defaultsAsTheDefaultsWindowShowsThemNow_data()
    {
        // The two buttons that refill a new entry from the defaults window.
        QTest::addColumn<QString>("button");
        QTest::newRow("初期値") << "ToolButton3";
        QTest::newRow("連続登録") << "ToolButton5";
    }
    // The defaults window is opened first and edited after the editor opened, so the refill must
    // read that window's current widgets.
    void defaultsAsTheDefaultsWindowShowsThemNow()
    {
        QFETCH(QString, button);
        EditorRun run(defaultsLine, twoEntries);
        run.main().editInputDefaults();
        run.main().addEntry();
        run.type({"t", "l", "p", "u", "m", "g"});
        run.defaults().loginCombo()->setEditText("changed meanwhile");
        run.defaults().passwordEdit()->setText("other secret");
        // Editing the defaults window does not reach the open editor until a button asks for it.
        QCOMPARE(run.editor().loginCombo()->currentText(), QStringLiteral("l"));
        QVERIFY(run.click(&run.editor(), button.toLatin1().constData()));
        // Mail and genre were not touched in the defaults window and come back from the defaults
        // line.
        QCOMPARE(run.editorTexts(), (QStringList{"", "changed meanwhile", "other secret", "",
                                                 "me@example.jp", "web"}));
        QVERIFY(run.shown().isEmpty());
    }

    // However often the editor was opened, a stored entry is shown once in
    // the main window (the password copied once by showing it).
    void storedEntryReachesTheMainWindowOnce()
    {
        EditorRun run(defaultsLine, twoEntries);
        // With copyPasswordOnShow, showing an entry copies its password, so the clipboard's set
        // count tells how often an entry was shown.
        run.setOptions([](Options& o) { o.copyPasswordOnShow = true; });
        run.select(1);
        // Each round opens an add and a change editor and cancels both, six openings in all.
        for (int opening = 0; opening < 3; ++opening) {
            run.main().addEntry();
            QVERIFY(!run.main().isEnabled());
            QVERIFY(run.click(&run.editor(), "ToolButton2"));
            QVERIFY(run.main().isEnabled());
            run.main().changeEntry();
            QVERIFY(run.click(&run.editor(), "ToolButton2"));
        }
        // The set count after the cancelled openings is the baseline.
        const int copies = run.fakes().clipboard.setCount();
        run.main().changeEntry();
        run.editor().passwordEdit()->setText("pw9");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QVERIFY(run.main().isEnabled());
        // One commit adds exactly one copy, however many editors were opened before.
        QCOMPARE(run.fakes().clipboard.setCount(), copies + 1);
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("pw9"));
    }

    // In change mode, ToolButton3 refills all six fields from the defaults but keeps the
    // registration day and change mode. The commit then overwrites entry 0 with the same
    // registration day.
    void defaultsButtonInChangeModeKeepsRegDay()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.select(0);
        run.main().changeEntry();
        QVERIFY(run.click(&run.editor(), "ToolButton3"));
        QCOMPARE(run.editorTexts(), (QStringList{"", "me", "secret", "", "me@example.jp", "web"}));
        QCOMPARE(run.editor().regDayLabel()->text(), QStringLiteral("2024/01/02"));
        QVERIFY(!run.editor().isNewMode());
        run.editor().titleEdit()->setText("Fresh");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        QCOMPARE(run.store().size(), 2);
        QCOMPARE(run.store().line(0),
                 QByteArray("Fresh,me,secret,,me@example.jp,web,2024/01/02,2024/03/05"));
    }

    void generatedPasswordOnOpening()
    {
        EditorRun run(defaultsLine, twoEntries);
        // Letters are turned off and the length is 4, so the generated password must be four
        // digits; the generator button is hidden.
        run.setOptions([](Options& o) {
            o.autoGenerateOnNew = true;
            o.showGenerateButton = false;
            o.genLower = o.genUpper = false;
            o.genLength = 4;
        });
        run.main().addEntry();
        QVERIFY(!run.editor().generatorButton()->isVisible());
        QVERIFY(
            QRegularExpression("^[0-9]{4}$").match(run.editor().passwordEdit()->text()).hasMatch());
        QVERIFY(run.click(&run.editor(), "ToolButton2"));

        // Nothing to draw from: an empty password, and the commit says so.
        run.setOptions([](Options& o) {
            // With digits off too, no character kind is left, so opening gives an empty password
            // and the button shows again.
            o.genDigits = false;
            o.showGenerateButton = true;
        });
        run.main().addEntry();
        QVERIFY(run.editor().generatorButton()->isVisible());
        QCOMPARE(run.editor().passwordEdit()->text(), QString());
        run.editor().titleEdit()->setText("x");
        QVERIFY(run.click(&run.editor(), "ToolButton1"));
        // The commit is refused, as for any empty password.
        QCOMPARE(run.shown(), QStringList{passwordRequired});
        QVERIFY(run.click(&run.editor(), "ToolButton2"));
    }

    void autoRunsUntilStopped()
    {
        EditorRun run(defaultsLine, twoEntries);
        // A length of 12 is checked on the password left after stopping.
        run.setOptions([](Options& o) { o.genLength = 12; });
        run.main().addEntry();
        TEditing& e = run.editor();
        // The caption is "Auto" while idle and "Stop" while a run is going.
        QCOMPARE(e.generatorButton()->text(), QStringLiteral("Auto"));
        e.generatorButton()->click();
        QCOMPARE(e.generatorButton()->text(), QStringLiteral("Stop"));
        QSet<QString> seen;
        // QTRY_VERIFY evaluates the expression again until it holds or times out. The comma
        // operator records the current password, then asks whether more than 20 different ones
        // have been seen.
        QTRY_VERIFY((seen.insert(e.passwordEdit()->text()), seen.size() > 20));
        e.generatorButton()->click();
        QCOMPARE(e.generatorButton()->text(), QStringLiteral("Auto"));
        const QString last = e.passwordEdit()->text();
        QCOMPARE(last.size(), 12);
        // After stopping, the field must not change any more.
        QTest::qWait(20);
        QCOMPARE(e.passwordEdit()->text(), last);

        // A commit during a run stores what the field showed; the caption stays.
        e.generatorButton()->click();
        // A short wait lets the run change the field before the commit.
        QTest::qWait(10);
        e.titleEdit()->setText("during run");
        // Captured just before the click; the stored line must hold exactly this text.
        const QString shownAtClick = e.passwordEdit()->text();
        QVERIFY(run.click(&e, "ToolButton1"));
        QTest::qWait(20);
        QCOMPARE(run.store().line(2),
                 "during run,me," + shownAtClick.toLatin1() + ",,me@example.jp,web,2024/03/05,");
        // The field still shows the committed password after the wait, so the commit ended the
        // run.
        QCOMPARE(e.passwordEdit()->text(), shownAtClick);
        run.main().addEntry();
        // The caption is still "Stop" after the commit, and one click brings it back to "Auto"
        // with no run going.
        QCOMPARE(e.generatorButton()->text(), QStringLiteral("Stop"));
        e.generatorButton()->click();
        QCOMPARE(e.generatorButton()->text(), QStringLiteral("Auto"));
        QVERIFY(!e.generating());
    }

    void endingTheProgramDuringARun()
    {
        // Kept in a unique_ptr, so the whole fixture can be destroyed in the middle of the test.
        auto run = std::make_unique<EditorRun>(defaultsLine, twoEntries);
        run->main().addEntry();
        // QPointers become null when their objects are deleted, which shows below that the windows
        // went.
        QPointer<TEditing> editor = &run->editor();
        QPointer<QLineEdit> password = editor->passwordEdit();
        editor->generatorButton()->click();
        // The run is going: the password keeps changing.
        QVERIFY(editor->generating());
        const QString before = password->text();
        // Waits up to 2000 ms for a new password, proving the run is active before the fixture is
        // destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(password->text() != before, 2000);

        // Destroys the fixture, and with it the windows, while the run is going.
        run.reset();
        // The windows went, and the run with them: no pass is left to fill a
        // field that is gone (the sanitizer build would see one).
        QVERIFY(editor.isNull());
        QVERIFY(password.isNull());
        // Gives any leftover timer the chance to fire after the windows are gone.
        QTest::qWait(20);
    }

    void japaneseThroughInputMethodIntoEveryField()
    {
        EditorRun run(defaultsLine, twoEntries);
        run.main().addEntry();
        TEditing& e = run.editor();
        const QList<QWidget*> fields = {e.titleEdit(), e.loginCombo(), e.passwordEdit(),
                                        e.urlEdit(),   e.mailCombo(),  e.genreCombo()};
        const QStringList words = {"日本語の題名", "ログイン名前", "パス語",
                                   "ＵＲＬ欄",     "メール宛先",   "趣味"};
        // Fields and words are paired by index, and the index is also the field value passed to
        // TEditing.
        for (int i = 0; i < fields.size(); ++i) {
            fields[i]->setFocus();
            // Clears the field before the input method commits into it, so fieldText holds only
            // the composed word.
            run.editor().setField(TEditing::Field(i), QString(), {});
            commitThroughInputMethod(fields[i], words[i]);
            QCOMPARE(e.fieldText(TEditing::Field(i)), words[i]);
        }
        QVERIFY(run.click(&e, "ToolButton1"));
        // Every field, including the full-width URL text, is stored as Shift-JIS.
        QCOMPARE(run.store().line(2),
                 sjis("日本語の題名,ログイン名前,パス語,ＵＲＬ欄,メール宛先,趣味,2024/03/05,"));
    }

    // Passwords are typed as they are, in the editor and in the defaults
    // window; every other field takes Japanese through the input method.
    void inputMethodOffOnlyInPasswordFields_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("takesInputMethod");
        // The editor has six fields, found by object name; only the password field refuses the
        // input method.
        for (const auto& [field, takes] :
             {std::pair{"RegName1", true}, std::pair{"Login1", true}, std::pair{"Password1", false},
              std::pair{"URL1", true}, std::pair{"Mail1", true}, std::pair{"Genre1", true}})
            QTest::addRow("editor %s", field) << "editor" << field << takes;
        // The defaults window has four fields, and its password field likewise refuses the input
        // method.
        for (const auto& [field, takes] : {std::pair{"Login1", true}, std::pair{"Password1", false},
                                           std::pair{"Mail1", true}, std::pair{"Genre1", true}})
            QTest::addRow("defaults %s", field) << "defaults" << field << takes;
    }
    void inputMethodOffOnlyInPasswordFields()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(bool, takesInputMethod);
        // Only a defaults line is given, so no stored entries are needed for this check.
        EditorRun run("dl,dp,dm,dg");
        // The static_cast gives both branches of the conditional the same QWidget* type.
        QWidget* form = window == QLatin1String("editor") ? static_cast<QWidget*>(&run.editor())
                                                          : &run.defaults();
        auto* widget = form->findChild<QWidget*>(field);
        QVERIFY(widget);
        // A combo box is typed into through its line edit.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            widget = combo->lineEdit();
        // The global function is named with :: because the local bool of the same name hides it.
        QCOMPARE(::takesInputMethod(widget), takesInputMethod);
    }
};

// QTEST_MAIN provides main. The moc include is needed because this class uses Q_OBJECT inside a
// .cpp file.
QTEST_MAIN(TestEditingForm)
#include "test_editing_form.moc"
