// A write-back while the main window changed the list: the main window's
// additions, deletions and changes stay, entries changed on both sides are
// asked about, and one message tells what was merged; also after the list was
// replaced, and when the program ends before the write-back.
#include "batch_fixture.h"

#include "ui/editor/editing_form.h"

#include <QComboBox>
#include <QListView>
#include <QToolButton>

namespace {

// Three entries in the store's CSV layout. Grid column 0 is the title, 1 the login and 2 the
// password. The eighth field is empty in all three; an entry changed through the main window's
// editor comes back with it filled, as in the expected Mail and Shop2 lines.
const QList<QByteArray> entries{"Bank,id1,pw1,u1,m1,g1,2024/01/02,",
                                "Mail,id2,pw2,,m2@x,,2024/01/05,",
                                "Shop,id3,pw3,u3,m3,g3,2023/12/31,"};

// Turns off confirmActions so that commands such as the delete and the import run without their
// confirm question. The write-back's conflict question and the close's unwritten-edit question
// still appear, and the tests expect them in expectShown.
Options withoutQuestions()
{
    Options options;
    options.confirmActions = false;
    return options;
}

// Main-window commands, through its menu and the entry editor.
struct MainWindow {
    // Held by reference: each test makes the BatchRun and then the MainWindow in the same scope,
    // so the run outlives these helpers.
    BatchRun& run;

    // Deletes entry `index` (the delete command acts while the list has the
    // focus); false when the list could not get it.
    bool deleteEntry(int index)
    {
        TMainForm& window = run.main();
        window.show();
        window.activateWindow();
        // Without an active window, setFocus on the list has no effect and the delete would not
        // act on the list, so a timeout here returns false instead of triggering.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        window.titleList()->setFocus();
        window.selectIndex(index);
        // The selection made just above picks the entry; since the list has the focus, this action
        // deletes that entry.
        window.action(QStringLiteral("Delete1"))->trigger();
        return true;
    }
    // Changes entry `index` in the editor: the login, and the title when given.
    void changeEntry(int index, const QString& login, const QString& title = QString())
    {
        run.main().selectIndex(index);
        // Opens the entry editor on the selected entry; the editor is then reached through
        // windows().editing.
        run.main().action(QStringLiteral("change1"))->trigger();
        TEditing& editor = *run.run->windows().editing;
        editor.loginCombo()->setEditText(login);
        // An empty title leaves the editor's title as the entry had it, so only the login changes.
        if (!title.isEmpty())
            editor.titleEdit()->setText(title);
        // Clicking ToolButton1 takes the editor's contents into the list; the tests then find the
        // new login in storeLines.
        QTest::mouseClick(editor.findChild<QToolButton*>(QStringLiteral("ToolButton1")),
                          Qt::LeftButton);
    }
    // Appends the entries of a CSV file with the import command, or makes
    // the list anew from them.
    void importCsv(const QByteArray& bytes, platform::Answer append = platform::Answer::Yes)
    {
        run.folder.write(QStringLiteral("in.csv"), bytes);
        // The first answer is to the append question: Yes appends the file's entries, and No makes
        // the list anew, as the CsvImport row of aReplacedListIsMatchedByContent passes. The
        // queued text is the file name the command asks for.
        run.dialogs().queueAnswer(append);
        run.dialogs().queueText(run.folder.file(QStringLiteral("in.csv")));
        run.main().action(QStringLiteral("CSV2"))->trigger();
        // Drops the dialogs the import showed, so a later expectShown sees only what the
        // write-back shows.
        run.dialogs().clearShown();
    }
    // Makes the list anew from a file another program wrote (KeePassXC's layout).
    void replaceFromOtherProgram(const QByteArray& bytes)
    {
        run.folder.write(QStringLiteral("kp.csv"), bytes);
        run.dialogs().queueText(run.folder.file(QStringLiteral("kp.csv")));
        // No is the answer that makes the list anew instead of adding to it.
        run.dialogs().queueAnswer(platform::Answer::No);
        run.main().action(QStringLiteral("Import1"))->trigger();
        run.dialogs().clearShown();
    }
    // Puts back the data file's entries ("ﾃﾞｰﾀを起動時に戻す").
    void reloadToStartUp()
    {
        run.dialogs().queueAnswer(platform::Answer::Yes);
        // Yes confirms the reload; entries changed and not saved since start-up are taken back.
        run.main().action(QStringLiteral("N4"))->trigger();
        run.dialogs().clearShown();
    }
};

// How the main window's list was replaced while the batch list was open.
enum class Replacement { Reload, CsvImport, OtherProgramsImport };

// How a grid edit stands when the main window is closed.
enum class GridEdit { None, Committed, InOpenEditor, MissingPassword };

// The question a close of the main window shows while the grid holds edits not yet written back.
// The three answers map to write back and end, drop and end, and stay.
const QString unwrittenQuestion =
    QStringLiteral("confirmWithCancel: "
                   "一括リストに、まだ反映していない編集があります。反映してから終了しますか？\n"
                   "・はい→反映してから終了　　・いいえ→一括リストの編集を破棄して終了　　"
                   "・キャンセル→終了しない");

// Rebuilds the expected bytes of the data file: two fixed header lines, then each entry, all ended
// by CRLF. For the three entries this gives the header, an empty line and three entry lines, five
// CRLFs in all.
QByteArray dataText(const QList<QByteArray>& lines)
{
    QByteArray text = "dl,dp,dm,dg\r\n\r\n";
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

// Lists every entry changed on both sides, with a note where one side deleted it. Yes keeps the
// grid's version and No the main window's version, while Cancel stops the write-back.
const QString conflictQuestion = QStringLiteral(
    "confirmWithCancel: 一括リストを開いた後に、メインウィンドウでも次の登録が変更されています。"
    "どちらの内容を残しますか？\n"
    "　『Bank』（メインウィンドウで削除）\n"
    "　『Mail』\n"
    "　『Shop2』（一括リストで削除）\n"
    "・はい→一括リストの内容を残す　　・いいえ→メインウィンドウの内容を残す　　"
    "・キャンセル→反映を中止");

} // namespace

class TestBatchMainChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and each data row.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void changesOfBothSidesAreMerged()
    {
        BatchRun run(entries, withoutQuestions());
        MainWindow main{run};
        run.main().openBatchList();
        QTest::mouseClick(run.list().editModeButton(), Qt::LeftButton);
        QVERIFY(run.typeInto(0, 2, QStringLiteral("new1")));
        // Moves row 0 (Bank) down, so the grid order becomes Mail then Bank. The merged store
        // follows that order.
        QTest::mouseClick(run.list().moveDownButton(), Qt::LeftButton); // Bank below Mail

        // After the import the main list is Bank, Mail, Shop, Club. Deleting index 2 then removes
        // Shop, and the change at index 1 gives Mail the login id2b.
        main.importCsv("Club,l,p,,,,,\r\n");
        QVERIFY(main.deleteEntry(2));
        main.changeEntry(1, QStringLiteral("id2b"));
        // Drops what the editor and the delete showed, so that only the write-back's message is
        // checked.
        run.dialogs().clearShown();
        QTest::mouseClick(run.list().writeBackButton(), Qt::LeftButton);

        QVERIFY(!run.list().isVisible());
        // Each side's work survives: Bank keeps the grid's new password, Mail has the main
        // window's login, Shop stays deleted, and Club, added in the main window, comes after the
        // grid's rows. That makes 3 entries, matching the counter and the 1/1/1 counts in the
        // message.
        QCOMPARE(run.storeLines(),
                 (QList<QByteArray>{"Mail,id2b,pw2,,m2@x,,2024/01/05,2024/03/05",
                                    "Bank,id1,new1,u1,m1,g1,2024/01/02,", "Club,l,p,,,,,"}));
        QCOMPARE(run.main().counterText(), QStringLiteral("・登録件数 >> 3 件"));
        run.expectShown(
            {QStringLiteral("message: メインウィンドウでの変更と合わせて反映しました。\n"
                            "・メインウィンドウで追加：1件\n"
                            "・メインウィンドウで削除：1件\n"
                            "・メインウィンドウで変更：1件")});
        run.expectNoProblems();
    }

    void entriesChangedOnBothSidesAreAskedAbout_data()
    {
        QTest::addColumn<platform::Answer>("answer");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QString>("message");
        // Yes keeps the grid's version of all three entries. Bank comes back with the grid's
        // password even though the main window deleted it, Mail has the grid's login, and Shop2,
        // deleted in the grid, is gone.
        QTest::newRow("grid") << platform::Answer::Yes
                              << QList<QByteArray>{"Bank,id1,gridpw,u1,m1,g1,2024/01/02,",
                                                   "Mail,fromGrid,pw2,,m2@x,,2024/01/05,"}
                              << QStringLiteral(
                                     "message: メインウィンドウでの変更と合わせて"
                                     "反映しました。\n・両方で変更：3件（一括リストの内容）");
        // No keeps the main window's version: Bank stays deleted, Mail has the main window's
        // login, and the retitled Shop2 stays.
        QTest::newRow("main window")
            << platform::Answer::No
            << QList<QByteArray>{"Mail,fromMain,pw2,,m2@x,,2024/01/05,2024/03/05",
                                 "Shop2,id3,pw3,u3,m3,g3,2023/12/31,2024/03/05"}
            << QStringLiteral("message: メインウィンドウでの変更と合わせて反映しました。\n"
                              "・両方で変更：3件（メインウィンドウの内容）");
        // Cancel writes nothing, so the store holds the main window's state. An empty message
        // means only the question is expected.
        QTest::newRow("cancel")
            << platform::Answer::Cancel
            << QList<QByteArray>{"Mail,fromMain,pw2,,m2@x,,2024/01/05,2024/03/05",
                                 "Shop2,id3,pw3,u3,m3,g3,2023/12/31,2024/03/05"}
            << QString();
    }
    void entriesChangedOnBothSidesAreAskedAbout()
    {
        QFETCH(platform::Answer, answer);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QString, message);
        BatchRun run(entries, withoutQuestions());
        MainWindow main{run};
        run.main().openBatchList();
        QTest::mouseClick(run.list().editModeButton(), Qt::LeftButton);
        QVERIFY(run.typeInto(0, 2, QStringLiteral("gridpw")));
        QVERIFY(run.typeInto(1, 1, QStringLiteral("fromGrid")));
        // Opening a cell on row 2 makes Shop the current row, so the delete-row button removes it.
        QVERIFY(run.openEditor(2, 0));
        QTest::mouseClick(run.list().deleteRowButton(), Qt::LeftButton); // Shop deleted in the grid

        // The two changes by index come before deleting index 0; deleting Bank first would shift
        // Mail and Shop to indexes 0 and 1.
        main.changeEntry(1, QStringLiteral("fromMain"));
        main.changeEntry(2, QStringLiteral("id3"), QStringLiteral("Shop2"));
        QVERIFY(main.deleteEntry(0));
        run.dialogs().clearShown();
        run.dialogs().queueAnswer(answer);
        QTest::mouseClick(run.list().writeBackButton(), Qt::LeftButton);

        QCOMPARE(run.storeLines(), lines);
        // The write-back closes the list unless it was cancelled.
        QCOMPARE(run.list().isVisible(), answer == platform::Answer::Cancel);
        QStringList shown{conflictQuestion};
        if (!message.isEmpty())
            shown.append(message);
        run.expectShown(shown);
        run.expectNoProblems();
    }

    // A replaced list gives every entry a new id: the write-back then finds
    // the grid's entries by their contents, so rows deleted in the grid stay
    // deleted and a changed row is no duplicate of itself.
    void aReplacedListIsMatchedByContent_data()
    {
        QTest::addColumn<Replacement>("replacement");
        QTest::addColumn<QList<QByteArray>>("lines");
        // The third column holds the expected dialogs in order.
        QTest::addColumn<QStringList>("shown"); // a question is answered Yes: the grid's
        const QString merged =
            QStringLiteral("message: メインウィンドウでの変更と合わせて反映しました。");
        // Mail, deleted in the grid, stays deleted after the reload. The main window's change is
        // Shop going back from id3x to id3, the login the grid showed when it opened.
        QTest::newRow("reload") << Replacement::Reload
                                << QList<QByteArray>{"Bank,id1,new1,u1,m1,g1,2024/01/02,",
                                                     "Shop,id3,pw3,u3,m3,g3,2023/12/31,"}
                                << QStringList{merged +
                                               QStringLiteral("\n・メインウィンドウで変更：1件")};
        // The imported Club line has three fields; the store holds it padded to eight
        // ("Club,l,p,,,,,"). Shop's new password counts as the main window's change, Club as its
        // addition, and Mail stays deleted.
        QTest::newRow("replacing CSV import")
            << Replacement::CsvImport
            << QList<QByteArray>{"Bank,id1,new1,u1,m1,g1,2024/01/02,",
                                 "Shop,id3,pw3z,u3,m3,g3,2023/12/31,", "Club,l,p,,,,,"}
            << QStringList{merged +
                           QStringLiteral(
                               "\n・メインウィンドウで追加：1件\n・メインウィンドウで変更：1件")};
        // This file has no mail or genre columns, so Bank and Mail both differ from what the grid
        // opened with. That makes Bank changed on both sides, and Mail changed in the main window
        // while deleted in the grid, so both are asked about. Shop changed only in the main
        // window.
        QTest::newRow("replacing import from another program")
            << Replacement::OtherProgramsImport
            << QList<QByteArray>{"Bank,id1,new1,u1,m1,g1,2024/01/02,",
                                 "Shop,id3,pw3z,u3,,,2024/03/05,"}
            << QStringList{QStringLiteral(
                               "confirmWithCancel: 一括リストを開いた後に、メインウィンドウでも"
                               "次の登録が変更されています。どちらの内容を残しますか？\n"
                               "　『Bank』\n"
                               "　『Mail』（一括リストで削除）\n"
                               "・はい→一括リストの内容を残す　　・いいえ→メインウィンドウの内容を"
                               "残す　　・キャンセル→反映を中止"),
                           merged + QStringLiteral("\n・メインウィンドウで変更：1件\n"
                                                   "・両方で変更：2件（一括リストの内容）")};
    }
    void aReplacedListIsMatchedByContent()
    {
        QFETCH(Replacement, replacement);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QStringList, shown);
        BatchRun run(entries, withoutQuestions());
        MainWindow main{run};
        if (replacement == Replacement::Reload)
            main.changeEntry(2, QStringLiteral("id3x")); // not saved: the reload takes it back
        run.main().openBatchList();
        QTest::mouseClick(run.list().editModeButton(), Qt::LeftButton);
        QVERIFY(run.typeInto(0, 2, QStringLiteral("new1")));
        // Down leaves the editor, which commits it, for the row of Mail.
        QTest::keyClick(run.openCellEditor(), Qt::Key_Down);
        // Confirms that Down closed the editor; the password is then committed and the delete acts
        // on a row with no editor open.
        QVERIFY(!run.openCellEditor());
        // Row 1 is Mail, the row the next click deletes.
        QCOMPARE(run.list().currentRow(), 1);
        QTest::mouseClick(run.list().deleteRowButton(), Qt::LeftButton);

        switch (replacement) {
        case Replacement::Reload:
            main.reloadToStartUp();
            break;
        case Replacement::CsvImport:
            main.importCsv("Bank,id1,pw1,u1,m1,g1,2024/01/02,\r\n"
                           "Mail,id2,pw2,,m2@x,,2024/01/05,\r\n"
                           "Shop,id3,pw3z,u3,m3,g3,2023/12/31,\r\n"
                           "Club,l,p\r\n",
                           platform::Answer::No);
            break;
        case Replacement::OtherProgramsImport:
            main.replaceFromOtherProgram(
                "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
                "\"Last Modified\",\"Created\"\r\n"
                "\"Root\",\"Bank\",\"id1\",\"pw1\",\"u1\",\"\",\"\",\"0\",\"\",\"\"\r\n"
                "\"Root\",\"Mail\",\"id2\",\"pw2\",\"\",\"\",\"\",\"0\",\"\",\"\"\r\n"
                "\"Root\",\"Shop\",\"id3\",\"pw3z\",\"u3\",\"\",\"\",\"0\",\"\",\"\"\r\n");
            break;
        }
        // Only the row whose expected dialogs include the conflict question gets an answer queued.
        if (shown.size() > 1)
            run.dialogs().queueAnswer(platform::Answer::Yes);
        QTest::mouseClick(run.list().writeBackButton(), Qt::LeftButton);

        QCOMPARE(run.storeLines(), lines);
        QVERIFY(!run.list().isVisible());
        run.expectShown(shown);
        run.expectNoProblems();
    }

    // Closing the main window while the batch list holds edits not written
    // back asks first: write them back and end, drop them and end, or stay.
    void closingAsksAboutEditsNotWrittenBack_data()
    {
        QTest::addColumn<GridEdit>("edit");
        QTest::addColumn<platform::Answer>("answer");
        QTest::addColumn<bool>("ends");
        // For rows that end, compared with dataText(saved); for rows that stay, the file must
        // equal what it was before the close.
        QTest::addColumn<QList<QByteArray>>("saved"); // the data file's lines after the close
        QTest::addColumn<QStringList>("shown");
        const QList<QByteArray> edited{"Bank,id1,new1,u1,m1,g1,2024/01/02,",
                                       "Shop,id3,pw3,u3,m3,g3,2023/12/31,"};
        const QList<QByteArray> typed{"Bank,id1,new1,u1,m1,g1,2024/01/02,",
                                      "Mail,id2,pw2,,m2@x,,2024/01/05,",
                                      "Shop,id3,pw3,u3,m3,g3,2023/12/31,"};
        // Cancel here is never used: with shown empty, no answer is queued.
        const platform::Answer none = platform::Answer::Cancel; // not asked
        // With no edits the close ends at once, and the data file holds the three entries
        // unchanged.
        QTest::newRow("nothing edited")
            << GridEdit::None << none << true << entries << QStringList{};
        // Yes writes the grid back first: Bank with the new password and Mail deleted reach the
        // data file.
        QTest::newRow("write back") << GridEdit::Committed << platform::Answer::Yes << true
                                    << edited << QStringList{unwrittenQuestion};
        QTest::newRow("drop") << GridEdit::Committed << platform::Answer::No << true << entries
                              << QStringList{unwrittenQuestion};
        QTest::newRow("stay") << GridEdit::Committed << platform::Answer::Cancel << false << entries
                              << QStringList{unwrittenQuestion};
        // The password typed in a still-open editor counts as an edit and is written back. Since
        // no row was deleted, Mail stays.
        QTest::newRow("typed in an open editor, written back")
            << GridEdit::InOpenEditor << platform::Answer::Yes << true << typed
            << QStringList{unwrittenQuestion};
        QTest::newRow("typed in an open editor, stay")
            << GridEdit::InOpenEditor << platform::Answer::Cancel << false << entries
            << QStringList{unwrittenQuestion};
        // Yes tries the write-back, but the emptied password makes it fail with a message, so the
        // program does not end and the file keeps its old contents.
        QTest::newRow("write-back refused")
            << GridEdit::MissingPassword << platform::Answer::Yes << false << entries
            << QStringList{unwrittenQuestion,
                           QStringLiteral("message: パスワードが抜けている個所があります。")};
    }
    void closingAsksAboutEditsNotWrittenBack()
    {
        QFETCH(GridEdit, edit);
        QFETCH(platform::Answer, answer);
        QFETCH(bool, ends);
        QFETCH(QList<QByteArray>, saved);
        QFETCH(QStringList, shown);
        BatchRun run(entries, withoutQuestions());
        run.main().openBatchList();
        QTest::mouseClick(run.list().editModeButton(), Qt::LeftButton);
        switch (edit) {
        case GridEdit::None:
            break;
        case GridEdit::Committed:
            QVERIFY(run.typeInto(0, 2, QStringLiteral("new1")));
            QTest::keyClick(run.openCellEditor(), Qt::Key_Down);
            QVERIFY(!run.openCellEditor());
            // After Down the current row is 1, so this deletes Mail.
            QTest::mouseClick(run.list().deleteRowButton(), Qt::LeftButton); // Mail
            break;
        case GridEdit::InOpenEditor:
            QVERIFY(run.typeInto(0, 2, QStringLiteral("new1")));
            break;
        case GridEdit::MissingPassword:
            // Empties Mail's password and commits it with Down. This is the edit the write-back
            // later refuses.
            QVERIFY(run.typeInto(1, 2, QString()));
            QTest::keyClick(run.openCellEditor(), Qt::Key_Down);
            break;
        }
        if (!shown.isEmpty())
            run.dialogs().queueAnswer(answer);
        // Read before the close so that rows which do not end can show the file untouched.
        const QByteArray before = run.folder.readDataText();

        // close() returns whether the window really closed; endCount shows whether the program
        // ended.
        QCOMPARE(run.main().close(), ends);

        run.expectShown(shown);
        QCOMPARE(run.run->fakes.process.endCount, ends ? 1 : 0);
        QCOMPARE(run.folder.readDataText(), ends ? dataText(saved) : before);
        if (!ends) {
            // Staying keeps the grid as it was, edits and all.
            QVERIFY(run.list().isVisible());
            QVERIFY(run.list().writeBackButton()->isEnabled());
            // The grid's edits were never written back, so the store still holds the original
            // entries.
            QCOMPARE(run.storeLines(), entries);
        }
        run.expectNoProblems();
    }

    void aTitleTakenInTheMainWindowIsRefused()
    {
        BatchRun run(entries, withoutQuestions());
        MainWindow main{run};
        run.main().openBatchList();
        QTest::mouseClick(run.list().editModeButton(), Qt::LeftButton);
        // Retitles Shop (row 2) in the grid. Opening another cell commits that text before the
        // main window imports "club".
        QVERIFY(run.typeInto(2, 0, QStringLiteral("CLUB")));
        QVERIFY(run.openEditor(0, 3));
        main.importCsv("club,l,p,,,,,\r\n");
        QTest::mouseClick(run.list().writeBackButton(), Qt::LeftButton);

        // CLUB and club count as the same title here. The refusal names the main window's
        // spelling.
        run.expectShown({QStringLiteral("message: 『club』は、メインウィンドウでの変更と合わせると"
                                        "同じ登録名が２つになります。名前を変更して下さい！")});
        QVERIFY(run.list().isVisible());
        // The list stays open with Shop's row current, so the user can rename it. The store has
        // the imported entry but not the grid's edit.
        QCOMPARE(run.list().currentRow(), 2);
        QCOMPARE(run.storeLines(), entries + QList<QByteArray>{"club,l,p,,,,,"});
        run.expectNoProblems();
    }
};

QTEST_MAIN(TestBatchMainChanges)
#include "test_batch_main_changes.moc"
