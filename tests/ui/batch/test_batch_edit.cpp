// The batch list's build, editing commands, write-back, reload, cancel and Esc.
#include "batch_fixture.h"
#include "input_method_probe.h"

#include "store/entries/entry.h"
#include "store/text/cp932.h"

#include <QAction>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace {

// The entry lines cover several edge cases: blanks around the first Title, an empty URL, Genre and
// RefDay in the second, and extra commas in the third, which all stay in its eighth field.
const QList<QByteArray> threeEntries{
    "  Bank ,id1,pw1,https://bank.example,m1@x,money,2024/01/02,2024/02/03",
    "Mail,id2,pw2,,m2@x,,2024/01/05,", "Shop,id3,pw3,u3,m3,g3,2023/12/31,a,b,c"};

} // namespace

// Every test function builds its own BatchRun on a fresh work folder, so no program state carries
// from one function or data row to the next.
class TestBatchEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void build_data()
    {
        // sortItems says, in field order, whether each field's sort menu item is visible; in these
        // rows the Title item stays visible even with every switch off.
        QTest::addColumn<Options>("options");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<bool>>("sortItems");
        // With every field shown, each header except the Title's carries padding blanks, while the
        // blanks around Bank are dropped from its cell.
        QTest::newRow("every field")
            << Options() << QStringList{"登録名",     " ﾛｸﾞｲﾝ名 ", " ﾊﾟｽﾜｰﾄﾞ ", " URL ",
                                        " ﾒｰﾙｱﾄﾞﾚｽ ", " ｼﾞｬﾝﾙ ",   " 登録日 ",  " 更新日 "}
            << QStringList{"Bank|id1|pw1|https://bank.example|m1@x|money|2024/01/02|2024/02/03",
                           "Mail|id2|pw2||m2@x||2024/01/05|",
                           "Shop|id3|pw3|u3|m3|g3|2023/12/31|a,b,c"}
            << QList<bool>{true, true, true, true, true, true, true, true};
        QTest::newRow("all switches off")
            << withBatchFields(false, false, false, false, false, false, false)
            << QStringList{"登録名"} << QStringList{"Bank", "Mail", "Shop"}
            << QList<bool>{true, false, false, false, false, false, false, false};
        QTest::newRow("login off")
            << withBatchFields(false, true, true, true, true, true, true)
            << QStringList{"登録名",  " ﾊﾟｽﾜｰﾄﾞ ", " URL ",   " ﾒｰﾙｱﾄﾞﾚｽ ",
                           " ｼﾞｬﾝﾙ ", " 登録日 ",  " 更新日 "}
            << QStringList{"Bank|pw1|https://bank.example|m1@x|money|2024/01/02|2024/02/03",
                           "Mail|pw2||m2@x||2024/01/05|", "Shop|pw3|u3|m3|g3|2023/12/31|a,b,c"}
            << QList<bool>{true, false, true, true, true, true, true, true};
    }
    void build()
    {
        QFETCH(Options, options);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, rows);
        QFETCH(QList<bool>, sortItems);
        BatchRun run(threeEntries, options);
        run.main().openBatchList();

        QVERIFY(run.list().isVisible());
        QCOMPARE(run.headers(), headers);
        QCOMPARE(run.rows(), rows);
        // Fields are counted as 0 to 7, matching the eight entries of each sortItems row.
        for (int field = 0; field < 8; ++field)
            QCOMPARE(run.list().sortItem(static_cast<TAllEdit::Field>(field))->isVisible(),
                     sortItems[field]);
        // Only the eight-column layout enables adding and deleting rows; the other rows of the
        // data check that both are off.
        const bool full = headers.size() == 8;
        QCOMPARE(run.list().addRowButton()->isEnabled(), full);
        QCOMPARE(run.list().deleteRowButton()->isEnabled(), full);
        // Reload and write-back wait for a change; every other command is offered.
        for (QToolButton* button : run.toolButtons()) {
            if (button == run.list().addRowButton() || button == run.list().deleteRowButton())
                continue;
            const bool waitsForAChange =
                button == run.list().reloadButton() || button == run.list().writeBackButton();
            // Reload and write-back must be off, and every other button on; each button's text
            // names the failing one.
            QVERIFY2(button->isEnabled() != waitsForAChange, qPrintable(button->text()));
        }
        QVERIFY(!run.list().editModeButton()->isChecked());
        QCOMPARE(run.list().gridView()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(run.list().statusLine()->currentMessage(),
                 QStringLiteral("3 件が登録されています..."));
        // Each field's next alternating sort starts ascending after a fresh build.
        QCOMPARE(run.nextSortDirections(), QStringLiteral("aaaaaaaa"));

        // Edit mode exists only with every field shown.
        run.list().editModeButton()->click();
        // The same click either enters edit mode, or, with any field hidden, shows a message and
        // leaves the button unchecked.
        if (full) {
            QVERIFY(run.list().editModeButton()->isChecked());
            QCOMPARE(run.list().gridView()->selectionBehavior(), QAbstractItemView::SelectItems);
        } else {
            run.expectShown({QStringLiteral(
                "message: 各セル編集は、すべての項目（８項目）が表示されてなくてはなりません。"
                "一度このウィンドウを閉じてからオプションで変更して下さい。")});
            QVERIFY(!run.list().editModeButton()->isChecked());
        }
        run.expectNoProblems();
    }

    // Every control the window names in the code keeps the objectName and
    // the caption the user and the settings know it by.
    void cellsSplitAsTheEntryLine_data()
    {
        // An entry line and its row as "|"-joined cells.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("row");
        QTest::newRow("blanks at the ends of each field dropped")
            << QByteArray(" Bank , id ,pw,\tu\t,m,g,2024/01/02, ")
            << QStringLiteral("Bank|id|pw|u|m|g|2024/01/02|");
        // Text after the last comma lands in the eighth cell: Bank and id fill the first two
        // cells, the middle five stay empty and "pw 9" ends up in RefDay.
        QTest::newRow("short of commas: the rest is the last field")
            << QByteArray("Bank,id,pw 9") << QStringLiteral("Bank|id||||||pw 9");
        // With no comma at all, the whole line is taken as the last field, so seven empty cells
        // come first.
        QTest::newRow("no comma at all") << QByteArray("Bank") << QStringLiteral("|||||||Bank");
        // The ninth part joins the eighth together with its comma, so RefDay reads "f,x".
        QTest::newRow("commas beyond eight stay in the last field")
            << QByteArray("t,l,p,u,m,g,r,f,x") << QStringLiteral("t|l|p|u|m|g|r|f,x");
        // The double-byte Shift-JIS fields must come out as the characters shown in the expected
        // row.
        QTest::newRow("double-byte fields")
            << QByteArray("\x95\x5c,\x83\x5c\x83\x74\x83\x67,p,,,,,")
            << QStringLiteral("表|ソフト|p|||||");
    }
    void cellsSplitAsTheEntryLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, row);
        BatchRun run({line});
        run.main().openBatchList();
        QCOMPARE(run.rows(), QStringList{row});
        run.expectNoProblems();
    }

    // Each row's tag is also the key into the control table of controlNamesAndCaptions, so the
    // tags here and the keys there must match exactly.
    void controlNamesAndCaptions_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("caption");
        const auto row = [](const char* control, const char* objectName, const char* caption) {
            QTest::newRow(control) << QString::fromLatin1(objectName) << QString::fromUtf8(caption);
        };
        row("addRowButton", "ToolButton1", "行追加");
        row("deleteRowButton", "ToolButton2", "行削除");
        row("moveUpButton", "ToolButton11", "上へ");
        row("moveDownButton", "ToolButton12", "下へ");
        row("editModeButton", "ToolButton9", "編集");
        row("widthsButton", "ToolButton6", "幅調整");
        row("gridLinesButton", "ToolButton5", "枠線");
        row("sortButton", "ToolButton10", "ｿｰﾄ");
        row("csvSaveButton", "ToolButton18", "csvｾｰﾌﾞ");
        row("writeBackButton", "ToolButton8", "反映");
        row("reloadButton", "ToolButton7", "ﾘﾛｰﾄﾞ");
        row("cancelButton", "ToolButton3", "ｷｬﾝｾﾙ");
        row("printButton", "ToolButton4", "印刷");
        row("helpButton", "ToolButton16", "ﾍﾙﾌﾟ");
        row("sortItem Title", "Col0", "登録名 （&Title）\tCtrl+T");
        row("sortItem Password", "Col2", "パスワード （&Password）\tCtrl+P");
        row("sortItem RefDay", "Col7", "更新日 （&New）\tCtrl+N");
        row("sortModeItem Alternate", "ptn00", "昇順､降順は交互に切り替え");
        row("sortModeItem AscendingOnly", "ptn01", "昇順のみ");
        row("sortModeItem DescendingOnly", "ptn02", "降順のみ");
        row("tightWidthsItem", "WidthAdjust2", "限界まで詰める");
        row("comfortableWidthsItem", "WidthAdjust3", "見やすく詰める");
        row("equalWidthsItem", "WidthAdjust4", "すべて等幅");
        row("gridLineItem 0", "N01", "0（枠線なし）");
        row("gridLineItem 1", "N11", "1（標準）");
        row("gridLineItem 4", "N41", "4");
        row("gridLineItem 5", "N61", "5");
        row("gridView", "XlsStringGrid1", "");
        row("statusLine", "StatusBar1", "");
    }
    void controlNamesAndCaptions()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, caption);
        BatchRun run({"t,l,p,,,,,"});
        TAllEdit& l = run.list();
        using F = TAllEdit::Field;
        using M = TAllEdit::SortMode;
        const QHash<QString, QObject*> controls{
            {"addRowButton", l.addRowButton()},
            {"deleteRowButton", l.deleteRowButton()},
            {"moveUpButton", l.moveUpButton()},
            {"moveDownButton", l.moveDownButton()},
            {"editModeButton", l.editModeButton()},
            {"widthsButton", l.widthsButton()},
            {"gridLinesButton", l.gridLinesButton()},
            {"sortButton", l.sortButton()},
            {"csvSaveButton", l.csvSaveButton()},
            {"writeBackButton", l.writeBackButton()},
            {"reloadButton", l.reloadButton()},
            {"cancelButton", l.cancelButton()},
            {"printButton", l.printButton()},
            {"helpButton", l.helpButton()},
            {"sortItem Title", l.sortItem(F::Title)},
            {"sortItem Password", l.sortItem(F::Password)},
            {"sortItem RefDay", l.sortItem(F::RefDay)},
            {"sortModeItem Alternate", l.sortModeItem(M::Alternate)},
            {"sortModeItem AscendingOnly", l.sortModeItem(M::AscendingOnly)},
            {"sortModeItem DescendingOnly", l.sortModeItem(M::DescendingOnly)},
            {"tightWidthsItem", l.tightWidthsItem()},
            {"comfortableWidthsItem", l.comfortableWidthsItem()},
            {"equalWidthsItem", l.equalWidthsItem()},
            {"gridLineItem 0", l.gridLineItem(0)},
            {"gridLineItem 1", l.gridLineItem(1)},
            {"gridLineItem 4", l.gridLineItem(4)},
            {"gridLineItem 5", l.gridLineItem(5)},
            {"gridView", l.gridView()},
            {"statusLine", l.statusLine()}};
        // currentDataTag returns the tag passed to newRow; a tag missing from the table yields
        // null and fails the QVERIFY below.
        QObject* control = controls.value(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control);
        QCOMPARE(control->objectName(), objectName);
        // Exactly one control of the window carries the name.
        QCOMPARE(l.findChildren<QObject*>(objectName).size(), 1);
        // Only tool buttons and actions have their caption checked; for the grid view and the
        // status bar, the empty caption in the data is never compared.
        if (auto* button = qobject_cast<QToolButton*>(control))
            QCOMPARE(button->text(), caption);
        else if (auto* item = qobject_cast<QAction*>(control))
            QCOMPARE(item->text(), caption);
        run.expectNoProblems();
    }

    void buildWithNoEntriesOnlyTells()
    {
        BatchRun run({});
        run.main().openBatchList();
        // With no entries, the list window is not shown at all; only the message appears.
        QVERIFY(!run.list().isVisible());
        run.expectShown({QStringLiteral("message: 1件も登録されておりません。")});
        run.expectNoProblems();
    }

    void rebuildDropsEditsAndEditMode()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        const QStringList built = run.rows();
        run.list().editModeButton()->click();
        // An edit, a sort and an enabled write-back are all in place before the cancel, so the
        // rebuilt grid can show that each of them was dropped.
        run.edit(0, 1, QStringLiteral("changed"));
        run.list().sortByField(TAllEdit::Field::Title);
        QVERIFY(run.list().writeBackButton()->isEnabled());
        // Cancel, then open again: a fresh grid, edit mode off.
        run.list().cancelButton()->click();
        QVERIFY(!run.list().isVisible());
        run.main().openBatchList();
        QCOMPARE(run.rows(), built);
        QVERIFY(!run.list().editModeButton()->isChecked());
        QCOMPARE(run.list().gridView()->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!run.list().writeBackButton()->isEnabled());
        QCOMPARE(run.nextSortDirections(), QStringLiteral("aaaaaaaa"));
        // Cancel leaves the stored entry lines exactly as they were loaded.
        QCOMPARE(run.storeLines(), threeEntries);
        run.expectNoProblems();
    }

    void addRow_data()
    {
        QTest::addColumn<bool>("generate");
        QTest::addColumn<QString>("passwordPattern");
        QTest::newRow("input default") << false << QStringLiteral("^dp$");
        // The generator options below allow only digits and "!" at length 6, which is what this
        // pattern accepts.
        QTest::newRow("generated") << true << QStringLiteral("^[0-9!]{6}$");
    }
    void addRow()
    {
        QFETCH(bool, generate);
        QFETCH(QString, passwordPattern);
        Options options;
        options.autoGenerateOnNew = generate;
        options.genLower = options.genUpper = false;
        options.genDigits = options.genSymbols = true;
        options.genSymbolSet = "!";
        options.genLength = 6;
        options.confirmActions = false;
        BatchRun run(threeEntries, options);
        run.main().openBatchList();
        // Deleting a row first means adding one brings the count back to three, with the new row
        // last.
        run.list().deleteRowButton()->click(); // no question with ConfirmActions off
        run.list().addRowButton()->click();

        QCOMPARE(run.grid().rowCount(), 3);
        const QStringList added = run.rows().last().split(QLatin1Char('|'));
        // A new row leaves Title, URL and RefDay empty and takes Login, Mail and Genre from the
        // input defaults "dl", "dm" and "dg" that BatchRun sets.
        QCOMPARE(added.size(), 8);
        QCOMPARE(added[0], QString());
        QCOMPARE(added[1], QStringLiteral("dl"));
        QVERIFY2(QRegularExpression(passwordPattern).match(added[2]).hasMatch(),
                 qPrintable(added[2]));
        QCOMPARE(added[3], QString());
        QCOMPARE(added[4], QStringLiteral("dm"));
        QCOMPARE(added[5], QStringLiteral("dg"));
        QCOMPARE(added[6], QStringLiteral("2024/03/05"));
        QCOMPARE(added[7], QString());
        QCOMPARE(run.list().statusLine()->currentMessage(),
                 QStringLiteral("3 件が登録されています..."));
        QVERIFY(run.list().reloadButton()->isEnabled());
        QVERIFY(run.list().writeBackButton()->isEnabled());
        // The selection stays where it was.
        QCOMPARE(run.list().currentRow(), 0);
        run.expectNoProblems();
    }

    void deleteRowAsksAndKeepsTheLastRow()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        run.list().gridView()->setCurrentIndex(run.grid().index(1, 0));
        // The fake dialogs answer from a queue, so each answer is queued before the click that
        // raises its question.
        run.dialogs().queueAnswer(platform::Answer::No);
        run.list().deleteRowButton()->click();
        QCOMPARE(run.grid().rowCount(), 3);
        QVERIFY(!run.list().writeBackButton()->isEnabled());
        run.dialogs().queueAnswer(platform::Answer::Yes);
        // The Yes deletes Mail at row 1, and Shop then moves up into row 1; that is why the third
        // question names Shop.
        run.list().deleteRowButton()->click();
        QCOMPARE(run.rows().size(), 2);
        QVERIFY(run.rows()[1].startsWith(QStringLiteral("Shop|")));
        QVERIFY(run.list().reloadButton()->isEnabled());
        QVERIFY(run.list().writeBackButton()->isEnabled());
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.list().deleteRowButton()->click();
        run.expectShown({QStringLiteral("confirm: 『Mail』を削除してもよろしいですか？"),
                         QStringLiteral("confirm: 『Mail』を削除してもよろしいですか？"),
                         QStringLiteral("confirm: 『Shop』を削除してもよろしいですか？")});
        // The only row left is never deleted: the header row would take its place.
        run.list().deleteRowButton()->click();
        QCOMPARE(run.grid().rowCount(), 1);
        run.expectShown({QStringLiteral(
            "message: 最後の1行は削除できません。すべて削除する場合は、メインウィンドウの"
            "『ﾃﾞｰﾀ全破棄』を使って下さい。")});
        run.expectNoProblems();
    }

    void moveRows()
    {
        // Only RefDay is shown besides the Title, so each row reads "Title|RefDay".
        BatchRun run(threeEntries, withBatchFields(false, false, false, false, false, false, true));
        run.main().openBatchList();
        run.list().moveUpButton()->click();
        run.expectShown({QStringLiteral("error: 先頭行なので上に移動できません。")});
        // Refused, yet the grid counts as changed; outside the full layout only
        // reload is offered.
        QVERIFY(run.list().reloadButton()->isEnabled());
        QVERIFY(!run.list().writeBackButton()->isEnabled());
        // The first move-down swaps Bank and Mail, and the current row follows Bank to row 1; the
        // next one moves Bank to the bottom: Mail, Shop, Bank.
        run.list().moveDownButton()->click();
        QCOMPARE(run.rows(), (QStringList{"Mail|", "Bank|2024/02/03", "Shop|a,b,c"}));
        QCOMPARE(run.list().currentRow(), 1);
        run.list().moveDownButton()->click();
        QCOMPARE(run.list().currentRow(), 2);
        run.list().moveDownButton()->click();
        run.expectShown({QStringLiteral("error: 最下位行なので下に移動できません。")});
        // The move-up from the bottom row puts Bank back at row 1, between Mail and Shop.
        run.list().moveUpButton()->click();
        QCOMPARE(run.rows(), (QStringList{"Mail|", "Bank|2024/02/03", "Shop|a,b,c"}));
        QCOMPARE(run.list().currentRow(), 1);
        run.expectNoProblems();
    }

    void writeBackRefusals_data()
    {
        // Texts typed as "row,column,text" (| stands for a comma); the refusal's
        // message and the cell selected afterwards.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        const QString duplicate = QStringLiteral(
            "message: 『%1』は他の場所でも同じ登録名が使われています。名前を変更して下さい！");
        const QString password = QStringLiteral("message: パスワードが抜けている個所があります。");
        const QString comma =
            QStringLiteral("message: 『,』（コンマ）はセル内で使う事はできません！");
        // The titles "bank" and " BANK" count as duplicates despite case and blanks; the message
        // quotes the later one as it was typed, and the cursor goes to that row.
        QTest::newRow("same title in other case")
            << QStringList{"0,0,bank", "2,0, BANK"} << duplicate.arg(QStringLiteral(" BANK")) << 2
            << 0;
        // Case folding also covers full-width letters.
        QTest::newRow("full-width title in other case")
            << QStringList{"0,0,ＭＡＩＬ", "1,0,ｍａｉｌ"}
            << duplicate.arg(QStringLiteral("ｍａｉｌ")) << 1 << 0;
        // Two empty titles count as duplicates of each other, and the message then names an empty
        // title.
        QTest::newRow("two empty titles")
            << QStringList{"0,0,", "2,0,"} << duplicate.arg(QString()) << 2 << 0;
        // The password at row 0 is emptied and row 2 gets the title Mail: the duplicate check runs
        // first even though the missing password comes earlier in the grid.
        QTest::newRow("duplicates before passwords")
            << QStringList{"0,2,", "2,0,Mail"} << duplicate.arg(QStringLiteral("Mail")) << 2 << 0;
        // The comma typed at row 0 loses to the empty password at row 2, so passwords are checked
        // before commas.
        QTest::newRow("passwords before commas")
            << QStringList{"0,3,a|b", "2,2,"} << password << 2 << 2;
        // Commas at row 0 column 1 and row 2 column 0 are reported at row 2 column 0, so column 0
        // is checked through every row before column 1.
        QTest::newRow("commas column by column")
            << QStringList{"0,1,x|y", "2,0,S|hop"} << comma << 2 << 0;
        // Nothing typed: a sort that keeps the order marks the grid changed.
        QTest::newRow("comma in RefDay") << QStringList{} << comma << 2 << 7;
    }
    void writeBackRefusals()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(int, row);
        QFETCH(int, column);
        BatchRun run(threeEntries);
        run.main().openBatchList();
        QTest::mouseClick(run.list().editModeButton(), Qt::LeftButton);
        for (const QString& edit : typed) {
            const QStringList parts = edit.split(QLatin1Char(','));
            // typeInto returns null when no editor opened, which fails the check here instead of
            // crashing later.
            QVERIFY(run.typeInto(parts[0].toInt(), parts[1].toInt(),
                                 QString(parts[2]).replace(u'|', u',')));
        }
        // Shop's RefDay already holds "a,b,c"; sorting by Title keeps the order but marks the grid
        // changed, and that enables write-back.
        if (typed.isEmpty())
            run.list().sortItem(TAllEdit::Field::Title)->trigger();
        // Only the confirmation takes an answer; the refusal that follows is a plain message box.
        run.dialogs().queueAnswer(platform::Answer::Yes);
        QTest::mouseClick(run.list().writeBackButton(), Qt::LeftButton);
        // The rows are read before expectShown clears the dialog log, so the grid's state after
        // the refusal can be compared against the typed texts.
        const QStringList after = run.rows();
        run.expectShown({QStringLiteral("confirm: 編集したものを反映させますが、よろしいですか？"
                                        "ソートした場合はその通りにリストに反映されてます。"),
                         message});
        QCOMPARE(run.list().gridView()->currentIndex().row(), row);
        QCOMPARE(run.list().gridView()->currentIndex().column(), column);
        // The grid keeps what was typed; the store is untouched.
        for (const QString& edit : typed) {
            const QStringList parts = edit.split(QLatin1Char(','));
            QCOMPARE(after[parts[0].toInt()].split(QLatin1Char('|'))[parts[1].toInt()],
                     QString(parts[2]).replace(u'|', u','));
        }
        QCOMPARE(run.storeLines(), threeEntries);
        QVERIFY(run.list().isVisible());
        run.expectNoProblems();
    }

    // Only what the user typed is trimmed: every other field keeps its bytes
    // through a write-back, and the title list holds each line's Title.
    void writeBackKeepsWhatWasNotTyped()
    {
        Options options;
        options.confirmActions = false;
        // ConfirmActions is off, so the write-back below asks no question and expectShown expects
        // no boxes.
        BatchRun run({" Bank ,id1, pw ,u1,m1,g1,2024/01/02,", "Mail,id2,   ,,m2@x,,2024/01/05,",
                      "Shop,id3,pw3,u3,m3,g3,2023/12/31,"},
                     options);
        run.main().openBatchList();
        // The grid shows " Bank " and " pw " trimmed, yet the store lines below keep the blanks,
        // because those cells were never typed into.
        QCOMPARE(run.rows()[0], QStringLiteral("Bank|id1|pw|u1|m1|g1|2024/01/02|"));
        QTest::mouseClick(run.list().editModeButton(), Qt::LeftButton);
        // " new " becomes Shop's Login as "new", and "  Club " becomes Mail's Title as "Club";
        // Mail's blank password "   " was not typed and stays as it is.
        QVERIFY(run.typeInto(2, 1, QStringLiteral(" new ")));
        QVERIFY(run.typeInto(1, 0, QStringLiteral("  Club ")));
        // The move-up acts on the current row, Club at row 1, putting it first.
        QTest::mouseClick(run.list().moveUpButton(), Qt::LeftButton); // Club above Bank
        QTest::mouseClick(run.list().writeBackButton(), Qt::LeftButton);

        QVERIFY(!run.list().isVisible());
        QCOMPARE(run.storeLines(), (QList<QByteArray>{"Club,id2,   ,,m2@x,,2024/01/05,",
                                                      " Bank ,id1, pw ,u1,m1,g1,2024/01/02,",
                                                      "Shop,new,pw3,u3,m3,g3,2023/12/31,"}));
        // Each entry's title in the list must be the Title read back from that entry's stored
        // line.
        for (int index = 0; index < run.store().size(); ++index)
            QCOMPARE(run.store().title(index), titleOfEntryLine(run.store().line(index)));
        run.expectShown({});
        run.expectNoProblems();
    }

    void writeBackRefusesTextShiftJisCannotHold()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        run.list().editModeButton()->click();
        // U+00A5 has no Shift-JIS form; the grid still accepts it, and only the write-back refuses
        // it.
        run.edit(1, 4, QStringLiteral("a\u00A5b"));
        QCOMPARE(run.grid().cellText(1, 4), QStringLiteral("a\u00A5b"));
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.list().writeBackButton()->click();
        run.expectShown({QStringLiteral("confirm: 編集したものを反映させますが、よろしいですか？"
                                        "ソートした場合はその通りにリストに反映されてます。"),
                         QStringLiteral("message: 2行目の『ﾒｰﾙｱﾄﾞﾚｽ』に、Shift-JISで扱えない"
                                        "文字『\u00A5』が含まれています。")});
        QCOMPARE(run.list().gridView()->currentIndex(), run.grid().index(1, 4));
        QCOMPARE(run.storeLines(), threeEntries);
        // The CSV save refuses it the same way, before asking for a file.
        run.list().csvSaveButton()->click();
        run.expectShown({QStringLiteral("message: 2行目の『ﾒｰﾙｱﾄﾞﾚｽ』に、Shift-JISで扱えない"
                                        "文字『\u00A5』が含まれています。")});
        run.expectNoProblems();
    }

    void writeBackReplacesTheStoreInGridOrder()
    {
        Options options;
        options.confirmActions = false;
        BatchRun run(threeEntries, options);
        run.main().openBatchList();
        run.list().editModeButton()->click();
        run.list().sortByField(TAllEdit::Field::Title);
        // The first sort by Title is ascending and keeps Bank, Mail, Shop; the second is
        // descending.
        run.list().sortByField(TAllEdit::Field::Title); // descending: Shop, Mail, Bank
        run.edit(0, 7, QStringLiteral("2024/03/01"));
        // Typed blanks in Mail's password turn into an empty field, and " Mail " is stored as
        // "Mail".
        run.edit(1, 2, QStringLiteral("   "));
        run.edit(1, 0, QStringLiteral(" Mail "));
        // Genre 銀行 is stored as its Shift-JIS bytes, while Bank's untouched Title keeps its
        // blanks, "  Bank ".
        run.edit(2, 5, QStringLiteral("銀行"));
        run.list().writeBackButton()->click();

        QVERIFY(!run.list().isVisible());
        QCOMPARE(run.storeLines(),
                 (QList<QByteArray>{"Shop,id3,pw3,u3,m3,g3,2023/12/31,2024/03/01",
                                    "Mail,id2,,,m2@x,,2024/01/05,",
                                    "  Bank ,id1,pw1,https://bank.example,m1@x," + sjis("銀行") +
                                        ",2024/01/02,2024/02/03"}));
        // Typed blanks are trimmed; the title list holds the lines' Titles.
        QCOMPARE(run.store().title(1), QByteArray("Mail"));
        QCOMPARE(run.store().title(2), QByteArray("  Bank "));
        // After a write-back, no title is selected in the main window's list.
        QVERIFY(!run.main().titleList()->currentIndex().isValid());
        run.expectShown({});
        run.expectNoProblems();
    }

    void reloadAsksAndRebuilds()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        const QStringList built = run.rows();
        // A direct reload() call while the button is disabled shows no question, which is why only
        // two questions are expected below.
        run.list().reload(); // disabled: nothing happens
        run.list().moveDownButton()->click();
        run.dialogs().queueAnswer(platform::Answer::No);
        // Answering No keeps the moved rows.
        run.list().reloadButton()->click();
        QVERIFY(run.rows() != built);
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.list().reloadButton()->click();
        QCOMPARE(run.rows(), built);
        QVERIFY(!run.list().reloadButton()->isEnabled());
        run.expectShown({QStringLiteral("confirm: リストをリロードします。よろしいですか？"),
                         QStringLiteral("confirm: リストをリロードします。よろしいですか？")});
        run.expectNoProblems();
    }

    // The Options are read by every build: a switch changed while the list is
    // open takes effect at the reload.
    void reloadTakesTheOptionsAsTheyAreNow()
    {
        Options options;
        options.confirmActions = false;
        BatchRun run(threeEntries, options);
        run.main().openBatchList();
        QCOMPARE(run.grid().columnCount(), 8);
        // The new options reach the list at once, but the grid keeps its eight columns until the
        // next build.
        options.batchShowLogin = false;
        options.batchShowRegDay = false;
        run.run->windows().option->setOptions(options);
        // The move marks the grid changed, which is needed to enable reload; ConfirmActions is
        // off, so the reload asks nothing.
        QTest::mouseClick(run.list().moveDownButton(), Qt::LeftButton);
        QTest::mouseClick(run.list().reloadButton(), Qt::LeftButton);

        QCOMPARE(run.headers(), (QStringList{"登録名", " ﾊﾟｽﾜｰﾄﾞ ", " URL ", " ﾒｰﾙｱﾄﾞﾚｽ ",
                                             " ｼﾞｬﾝﾙ ", " 更新日 "}));
        QCOMPARE(run.rows()[0],
                 QStringLiteral("Bank|pw1|https://bank.example|m1@x|money|2024/02/03"));
        QVERIFY(!run.list().sortItem(TAllEdit::Field::Login)->isVisible());
        QVERIFY(!run.list().sortItem(TAllEdit::Field::RegDay)->isVisible());
        QVERIFY(run.list().sortItem(TAllEdit::Field::RefDay)->isVisible());
        QVERIFY(!run.list().addRowButton()->isEnabled());
        QVERIFY(!run.list().reloadButton()->isEnabled());
        // The Genre item sorts the Genre's column, now the fifth.
        run.list().sortItem(TAllEdit::Field::Genre)->trigger();
        // The Genre values are money, empty and g3; sorted ascending, the empty one comes first,
        // then g3 and money, giving Mail, Shop, Bank.
        QCOMPARE(run.rows(), (QStringList{"Mail|pw2||m2@x||", "Shop|pw3|u3|m3|g3|a,b,c",
                                          "Bank|pw1|https://bank.example|m1@x|money|2024/02/03"}));
        // Outside the full layout, write-back stays off even though the sort changed the grid.
        QVERIFY(!run.list().writeBackButton()->isEnabled());
        QVERIFY(run.list().isVisible());
        run.expectShown({});
        run.expectNoProblems();
    }

    void escapeClosesEvenFromACellEditor()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        run.list().editModeButton()->click();
        QTableView* view = run.list().gridView();
        view->setCurrentIndex(run.grid().index(0, 1));
        view->edit(run.grid().index(0, 1));
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Esc in an open cell editor closes the whole list without storing anything, not just the
        // editor.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!run.list().isVisible());
        QCOMPARE(run.storeLines(), threeEntries);

        run.main().openBatchList();
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!run.list().isVisible());
        run.main().openBatchList();
        // Closing the window directly also hides it; every way of closing is checked here.
        run.list().close();
        QVERIFY(!run.list().isVisible());
        run.expectNoProblems();
    }

    void typedTextReachesTheCell()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        QTableView* view = run.list().gridView();
        // Without edit mode a typed key edits nothing but still counts as a change.
        QTest::keyClick(view, Qt::Key_X);
        QVERIFY(run.list().writeBackButton()->isEnabled());
        QVERIFY(!view->findChild<QLineEdit*>());

        run.main().openBatchList();
        run.list().editModeButton()->click();
        view->setCurrentIndex(run.grid().index(1, 5));
        view->edit(run.grid().index(1, 5));
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        // The composition first shows a preedit text, and the commit then replaces the editor's
        // selected text.
        QInputMethodEvent preedit(QStringLiteral("にほんご"), {});
        QCoreApplication::sendEvent(editor, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本語"));
        QCoreApplication::sendEvent(editor, &commit);
        QCOMPARE(editor->text(), QStringLiteral("日本語"));
        QTest::keyClick(editor, Qt::Key_Return); // the delegate commits on the next pass
        // QTRY_COMPARE polls until the delegate's later pass commits; cell() returns the cell's
        // Shift-JIS bytes.
        QTRY_COMPARE(run.grid().cell(1, 5), sjis("日本語"));
        QVERIFY(run.list().writeBackButton()->isEnabled());
        run.expectNoProblems();
    }

    // Text typed into a cell and not yet confirmed with Enter: a tool-bar
    // button or menu item clicked next acts on it, and the editor is closed.
    void commandsActOnTheOpenEditorsText_data()
    {
        QTest::addColumn<QString>("command");
        // The tags must match the strings in the if-chain of the test function exactly, "ソート"
        // spelled with full-width kana included.
        for (const char* command :
             {"上へ", "下へ", "行追加", "編集", "幅調整", "ソート", "枠線", "csvｾｰﾌﾞ", "反映"})
            QTest::newRow(command) << QString::fromUtf8(command);
    }
    void commandsActOnTheOpenEditorsText()
    {
        QFETCH(QString, command);
        Options options;
        options.confirmActions = false;
        BatchRun run({"Bank,id1,pw1,u1,m1,g1,2024/01/02,2024/02/03",
                      "Mail,id2,pw2,,m2@x,,2024/01/05,", "Shop,id3,pw3,u3,m3,g3,2023/12/31,"},
                     options);
        run.main().openBatchList();
        QTest::mouseClick(run.list().editModeButton(), Qt::LeftButton);
        // XYZ goes into Mail's Login, and the editor is left open with the text not yet confirmed.
        QVERIFY(run.typeInto(1, 1, QStringLiteral("XYZ")));

        TAllEdit& list = run.list();
        const auto click = [](QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
        const QString csv = run.folder.file(QStringLiteral("typed.csv"));
        if (command == QStringLiteral("上へ"))
            click(list.moveUpButton());
        else if (command == QStringLiteral("下へ"))
            click(list.moveDownButton());
        else if (command == QStringLiteral("行追加"))
            click(list.addRowButton());
        else if (command == QStringLiteral("編集"))
            click(list.editModeButton());
        else if (command == QStringLiteral("幅調整"))
            click(list.widthsButton());
        else if (command == QStringLiteral("ソート"))
            list.sortItem(TAllEdit::Field::Login)->trigger();
        else if (command == QStringLiteral("枠線"))
            list.gridLineItem(2)->trigger();
        else if (command == QStringLiteral("csvｾｰﾌﾞ")) {
            // The queued text answers the save dialog with the CSV file's path.
            run.dialogs().queueText(csv);
            click(list.csvSaveButton());
        } else if (command == QStringLiteral("反映"))
            click(list.writeBackButton());

        // After any of the commands, no cell editor remains open in the grid.
        QVERIFY(!run.openCellEditor());
        if (command == QStringLiteral("反映")) {
            QVERIFY(!list.isVisible());
            QCOMPARE(run.storeLines()[1], QByteArray("Mail,XYZ,pw2,,m2@x,,2024/01/05,"));
            return;
        }
        const QStringList rows = run.rows();
        // Mail is found by its prefix, because moving, sorting and adding rows can all change its
        // position.
        const auto mail = std::find_if(rows.begin(), rows.end(), [](const QString& row) {
            return row.startsWith(QStringLiteral("Mail|"));
        });
        QVERIFY(mail != rows.end());
        QCOMPARE(*mail, QStringLiteral("Mail|XYZ|pw2||m2@x||2024/01/05|"));
        // Mail was the current row at index 1, so moving up puts it first.
        if (command == QStringLiteral("上へ"))
            QCOMPARE(rows.indexOf(*mail), 0);
        if (command == QStringLiteral("編集")) {
            QVERIFY(!list.editModeButton()->isChecked());
            QCOMPARE(list.gridView()->selectionBehavior(), QAbstractItemView::SelectRows);
        }
        if (command == QStringLiteral("csvｾｰﾌﾞ"))
            QVERIFY(run.folder.read(QStringLiteral("typed.csv")).contains("\r\nMail,XYZ,pw2,"));
        run.expectShown(command == QStringLiteral("csvｾｰﾌﾞ")
                            ? QStringList{QStringLiteral("save: 名前を付けて保存")}
                            : QStringList{});
        run.expectNoProblems();
    }

    void helpOpensTopicEight()
    {
        BatchRun run(threeEntries);
        // Any contents will do: only the file's path appears in the help request.
        run.folder.write(QStringLiteral("tvlx.hlp"), "help");
        run.main().openBatchList();
        run.list().helpButton()->click();
        QCOMPARE(
            run.run->fakes.help.requests,
            QStringList{QStringLiteral("topic 8 ") + run.folder.file(QStringLiteral("tvlx.hlp"))});
        run.expectNoProblems();
    }

    // Typing goes through the input method only where it edits a cell: in
    // edit mode, outside the password column; without edit mode, keys search
    // the titles as typed.
    void inputMethodOnlyWhereTypingEditsACell_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("takesInputMethod");
        QTest::newRow("edit mode off") << false << 0 << false;
        QTest::newRow("title") << true << 0 << true;
        QTest::newRow("password") << true << 2 << false;
        QTest::newRow("genre") << true << 5 << true;
    }
    void inputMethodOnlyWhereTypingEditsACell()
    {
        QFETCH(bool, editMode);
        QFETCH(int, column);
        QFETCH(bool, takesInputMethod);
        BatchRun run(threeEntries);
        run.main().openBatchList();
        QTableView* view = run.list().gridView();
        if (editMode)
            run.list().editModeButton()->click();
        view->setCurrentIndex(run.grid().index(1, column));
        // The :: reaches the free function, which the local of the same name from QFETCH hides;
        // the view answers for the current cell in the current mode.
        QCOMPARE(::takesInputMethod(view), takesInputMethod);
        if (editMode) {
            view->edit(run.grid().index(1, column));
            auto* editor = view->findChild<QLineEdit*>();
            QVERIFY(editor);
            QCOMPARE(::takesInputMethod(editor), takesInputMethod);
        }
        // The grid is unchanged and no answer is queued, so cancel() closes the list without any
        // dialog.
        run.list().cancel();
        run.expectNoProblems();
    }

    // A composition in a cell editor changes the grid: write-back and reload
    // are offered while the editor is still open.
    void compositionMarksTheGridChanged()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        run.list().editModeButton()->click();
        QTableView* view = run.list().gridView();
        view->setCurrentIndex(run.grid().index(1, 5));
        view->edit(run.grid().index(1, 5));
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QVERIFY(!run.list().writeBackButton()->isEnabled());
        QInputMethodEvent preedit(QStringLiteral("しごと"), {});
        QCoreApplication::sendEvent(editor, &preedit);
        // The preedit alone, with nothing committed, already enables write-back and reload.
        QVERIFY(run.list().writeBackButton()->isEnabled());
        QVERIFY(run.list().reloadButton()->isEnabled());
        run.list().cancel();
        run.expectNoProblems();
    }
};

// QTEST_MAIN creates the application and runs each private slot, with each data row, as a test.
QTEST_MAIN(TestBatchEdit)
#include "test_batch_edit.moc"
