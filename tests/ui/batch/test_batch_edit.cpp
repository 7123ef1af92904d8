// The batch list's build, editing commands, write-back, reload, cancel and Esc.
#include "batch_fixture.h"

#include "store/cp932.h"
#include "store/entry.h"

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

const QList<QByteArray> threeEntries{
    "  Bank ,id1,pw1,https://bank.example,m1@x,money,2024/01/02,2024/02/03",
    "Mail,id2,pw2,,m2@x,,2024/01/05,", "Shop,id3,pw3,u3,m3,g3,2023/12/31,a,b,c"};

} // namespace

class TestBatchEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void build_data()
    {
        QTest::addColumn<Options>("options");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<bool>>("sortItems");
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
        for (int field = 0; field < 8; ++field)
            QCOMPARE(run.list().menuItem(QStringLiteral("Col%1").arg(field))->isVisible(),
                     sortItems[field]);
        const bool full = headers.size() == 8;
        QCOMPARE(run.list().button(1)->isEnabled(), full);
        QCOMPARE(run.list().button(2)->isEnabled(), full);
        for (int number : {7, 8})
            QVERIFY(!run.list().button(number)->isEnabled());
        for (int number : {11, 12, 6, 5, 10, 18, 3, 4, 16})
            QVERIFY(run.list().button(number)->isEnabled());
        QVERIFY(!run.list().button(9)->isChecked());
        QCOMPARE(run.list().XlsStringGrid1()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(run.list().StatusBar1()->currentMessage(),
                 QStringLiteral("3 件が登録されています..."));
        QCOMPARE(run.list().sortDirections(), QByteArray("00000000"));

        // Edit mode exists only with every field shown.
        run.list().button(9)->click();
        if (full) {
            QVERIFY(run.list().button(9)->isChecked());
            QCOMPARE(run.list().XlsStringGrid1()->selectionBehavior(),
                     QAbstractItemView::SelectItems);
        } else {
            run.expectShown({QStringLiteral(
                "message: 各セル編集は、すべての項目（８項目）が表示されてなくてはなりません。"
                "一度このウィンドウを閉じてからオプションで変更して下さい。")});
            QVERIFY(!run.list().button(9)->isChecked());
        }
        run.expectNoProblems();
    }

    void buildWithNoEntriesOnlyTells()
    {
        BatchRun run({});
        run.main().openBatchList();
        QVERIFY(!run.list().isVisible());
        run.expectShown({QStringLiteral("message: 1件も登録されておりません。")});
        run.expectNoProblems();
    }

    void rebuildDropsEditsAndEditMode()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        const QStringList built = run.rows();
        run.list().button(9)->click();
        run.edit(0, 1, QStringLiteral("changed"));
        run.list().ColSort(1);
        QVERIFY(run.list().button(8)->isEnabled());
        // Cancel, then open again: a fresh grid, edit mode off.
        run.list().button(3)->click();
        QVERIFY(!run.list().isVisible());
        run.main().openBatchList();
        QCOMPARE(run.rows(), built);
        QVERIFY(!run.list().button(9)->isChecked());
        QCOMPARE(run.list().XlsStringGrid1()->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!run.list().button(8)->isEnabled());
        QCOMPARE(run.list().sortDirections(), QByteArray("00000000"));
        QCOMPARE(run.storeLines(), threeEntries);
        run.expectNoProblems();
    }

    void addRow_data()
    {
        QTest::addColumn<bool>("generate");
        QTest::addColumn<QString>("passwordPattern");
        QTest::newRow("input default") << false << QStringLiteral("^dp$");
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
        run.list().button(2)->click(); // no question with ConfirmActions off
        run.list().button(1)->click();

        QCOMPARE(run.grid().rowCount(), 3);
        const QStringList added = run.rows().last().split(QLatin1Char('|'));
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
        QCOMPARE(run.list().StatusBar1()->currentMessage(),
                 QStringLiteral("3 件が登録されています..."));
        QVERIFY(run.list().button(7)->isEnabled());
        QVERIFY(run.list().button(8)->isEnabled());
        // The selection stays where it was.
        QCOMPARE(run.list().currentRow(), 0);
        run.expectNoProblems();
    }

    void deleteRowAsksAndKeepsTheLastRow()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        run.list().XlsStringGrid1()->setCurrentIndex(run.grid().index(1, 0));
        run.dialogs().queueAnswer(platform::Answer::No);
        run.list().button(2)->click();
        QCOMPARE(run.grid().rowCount(), 3);
        QVERIFY(!run.list().button(8)->isEnabled());
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.list().button(2)->click();
        QCOMPARE(run.rows().size(), 2);
        QVERIFY(run.rows()[1].startsWith(QStringLiteral("Shop|")));
        QVERIFY(run.list().button(7)->isEnabled());
        QVERIFY(run.list().button(8)->isEnabled());
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.list().button(2)->click();
        run.expectShown({QStringLiteral("confirm: 『Mail』を削除してもよろしいですか？"),
                         QStringLiteral("confirm: 『Mail』を削除してもよろしいですか？"),
                         QStringLiteral("confirm: 『Shop』を削除してもよろしいですか？")});
        // The only row left is never deleted: the header row would take its place.
        run.list().button(2)->click();
        QCOMPARE(run.grid().rowCount(), 1);
        run.expectShown({QStringLiteral(
            "message: 最後の1行は削除できません。すべて削除する場合は、メインウィンドウの"
            "『ﾃﾞｰﾀ全破棄』を使って下さい。")});
        run.expectNoProblems();
    }

    void moveRows()
    {
        BatchRun run(threeEntries, withBatchFields(false, false, false, false, false, false, true));
        run.main().openBatchList();
        run.list().button(11)->click();
        run.expectShown({QStringLiteral("error: 先頭行なので上に移動できません。")});
        // Refused, yet the grid counts as changed; outside the full layout only
        // reload is offered.
        QVERIFY(run.list().button(7)->isEnabled());
        QVERIFY(!run.list().button(8)->isEnabled());
        run.list().button(12)->click();
        QCOMPARE(run.rows(), (QStringList{"Mail|", "Bank|2024/02/03", "Shop|a,b,c"}));
        QCOMPARE(run.list().currentRow(), 1);
        run.list().button(12)->click();
        QCOMPARE(run.list().currentRow(), 2);
        run.list().button(12)->click();
        run.expectShown({QStringLiteral("error: 最下位行なので下に移動できません。")});
        run.list().button(11)->click();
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
        QTest::newRow("same title in other case")
            << QStringList{"0,0,bank", "2,0, BANK"} << duplicate.arg(QStringLiteral(" BANK")) << 2
            << 0;
        QTest::newRow("full-width title in other case")
            << QStringList{"0,0,ＭＡＩＬ", "1,0,ｍａｉｌ"}
            << duplicate.arg(QStringLiteral("ｍａｉｌ")) << 1 << 0;
        QTest::newRow("two empty titles")
            << QStringList{"0,0,", "2,0,"} << duplicate.arg(QString()) << 2 << 0;
        QTest::newRow("duplicates before passwords")
            << QStringList{"0,2,", "2,0,Mail"} << duplicate.arg(QStringLiteral("Mail")) << 2 << 0;
        QTest::newRow("passwords before commas")
            << QStringList{"0,3,a|b", "2,2,"} << password << 2 << 2;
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
        QTest::mouseClick(run.list().button(9), Qt::LeftButton);
        for (const QString& edit : typed) {
            const QStringList parts = edit.split(QLatin1Char(','));
            QVERIFY(run.typeInto(parts[0].toInt(), parts[1].toInt(),
                                 QString(parts[2]).replace(u'|', u',')));
        }
        if (typed.isEmpty())
            run.list().menuItem(QStringLiteral("Col0"))->trigger();
        run.dialogs().queueAnswer(platform::Answer::Yes);
        QTest::mouseClick(run.list().button(8), Qt::LeftButton);
        const QStringList after = run.rows();
        run.expectShown({QStringLiteral("confirm: 編集したものを反映させますが、よろしいですか？"
                                        "ソートした場合はその通りにリストに反映されてます。"),
                         message});
        QCOMPARE(run.list().XlsStringGrid1()->currentIndex().row(), row);
        QCOMPARE(run.list().XlsStringGrid1()->currentIndex().column(), column);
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
        BatchRun run({" Bank ,id1, pw ,u1,m1,g1,2024/01/02,", "Mail,id2,   ,,m2@x,,2024/01/05,",
                      "Shop,id3,pw3,u3,m3,g3,2023/12/31,"},
                     options);
        run.main().openBatchList();
        QCOMPARE(run.rows()[0], QStringLiteral("Bank|id1|pw|u1|m1|g1|2024/01/02|"));
        QTest::mouseClick(run.list().button(9), Qt::LeftButton);
        QVERIFY(run.typeInto(2, 1, QStringLiteral(" new ")));
        QVERIFY(run.typeInto(1, 0, QStringLiteral("  Club ")));
        QTest::mouseClick(run.list().button(11), Qt::LeftButton); // Club above Bank
        QTest::mouseClick(run.list().button(8), Qt::LeftButton);

        QVERIFY(!run.list().isVisible());
        QCOMPARE(run.storeLines(), (QList<QByteArray>{"Club,id2,   ,,m2@x,,2024/01/05,",
                                                      " Bank ,id1, pw ,u1,m1,g1,2024/01/02,",
                                                      "Shop,new,pw3,u3,m3,g3,2023/12/31,"}));
        for (int index = 0; index < run.store().size(); ++index)
            QCOMPARE(run.store().title(index), titleOfEntryLine(run.store().line(index)));
        run.expectShown({});
        run.expectNoProblems();
    }

    void writeBackRefusesTextShiftJisCannotHold()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        run.list().button(9)->click();
        run.edit(1, 4, QStringLiteral("a\u00A5b"));
        QCOMPARE(run.grid().cellText(1, 4), QStringLiteral("a\u00A5b"));
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.list().button(8)->click();
        run.expectShown({QStringLiteral("confirm: 編集したものを反映させますが、よろしいですか？"
                                        "ソートした場合はその通りにリストに反映されてます。"),
                         QStringLiteral("message: 2行目の『ﾒｰﾙｱﾄﾞﾚｽ』に、Shift-JISで扱えない"
                                        "文字『\u00A5』が含まれています。")});
        QCOMPARE(run.list().XlsStringGrid1()->currentIndex(), run.grid().index(1, 4));
        QCOMPARE(run.storeLines(), threeEntries);
        // The CSV save refuses it the same way, before asking for a file.
        run.list().button(18)->click();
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
        run.list().button(9)->click();
        run.list().ColSort(1);
        run.list().ColSort(1); // descending: Shop, Mail, Bank
        run.edit(0, 7, QStringLiteral("2024/03/01"));
        run.edit(1, 2, QStringLiteral("   "));
        run.edit(1, 0, QStringLiteral(" Mail "));
        run.edit(2, 5, QStringLiteral("銀行"));
        run.list().button(8)->click();

        QVERIFY(!run.list().isVisible());
        QCOMPARE(run.storeLines(),
                 (QList<QByteArray>{"Shop,id3,pw3,u3,m3,g3,2023/12/31,2024/03/01",
                                    "Mail,id2,,,m2@x,,2024/01/05,",
                                    "  Bank ,id1,pw1,https://bank.example,m1@x," + sjis("銀行") +
                                        ",2024/01/02,2024/02/03"}));
        // Typed blanks are trimmed; the title list holds the lines' Titles.
        QCOMPARE(run.store().title(1), QByteArray("Mail"));
        QCOMPARE(run.store().title(2), QByteArray("  Bank "));
        QVERIFY(!run.main().titleList()->currentIndex().isValid());
        run.expectShown({});
        run.expectNoProblems();
    }

    void reloadAsksAndRebuilds()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        const QStringList built = run.rows();
        run.list().ToolButton7Click(); // disabled: nothing happens
        run.list().button(12)->click();
        run.dialogs().queueAnswer(platform::Answer::No);
        run.list().button(7)->click();
        QVERIFY(run.rows() != built);
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.list().button(7)->click();
        QCOMPARE(run.rows(), built);
        QVERIFY(!run.list().button(7)->isEnabled());
        run.expectShown({QStringLiteral("confirm: リストをリロードします。よろしいですか？"),
                         QStringLiteral("confirm: リストをリロードします。よろしいですか？")});
        run.expectNoProblems();
    }

    void escapeClosesEvenFromACellEditor()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        run.list().button(9)->click();
        QTableView* view = run.list().XlsStringGrid1();
        view->setCurrentIndex(run.grid().index(0, 1));
        view->edit(run.grid().index(0, 1));
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!run.list().isVisible());
        QCOMPARE(run.storeLines(), threeEntries);

        run.main().openBatchList();
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!run.list().isVisible());
        run.main().openBatchList();
        run.list().close();
        QVERIFY(!run.list().isVisible());
        run.expectNoProblems();
    }

    void typedTextReachesTheCell()
    {
        BatchRun run(threeEntries);
        run.main().openBatchList();
        QTableView* view = run.list().XlsStringGrid1();
        // Without edit mode a typed key edits nothing but still counts as a change.
        QTest::keyClick(view, Qt::Key_X);
        QVERIFY(run.list().button(8)->isEnabled());
        QVERIFY(!view->findChild<QLineEdit*>());

        run.main().openBatchList();
        run.list().button(9)->click();
        view->setCurrentIndex(run.grid().index(1, 5));
        view->edit(run.grid().index(1, 5));
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QInputMethodEvent preedit(QStringLiteral("にほんご"), {});
        QCoreApplication::sendEvent(editor, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本語"));
        QCoreApplication::sendEvent(editor, &commit);
        QCOMPARE(editor->text(), QStringLiteral("日本語"));
        QTest::keyClick(editor, Qt::Key_Return); // the delegate commits on the next pass
        QTRY_COMPARE(run.grid().cell(1, 5), sjis("日本語"));
        QVERIFY(run.list().button(8)->isEnabled());
        run.expectNoProblems();
    }

    // Text typed into a cell and not yet confirmed with Enter: a tool-bar
    // button or menu item clicked next acts on it, and the editor is closed.
    void commandsActOnTheOpenEditorsText_data()
    {
        QTest::addColumn<QString>("command");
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
        QTest::mouseClick(run.list().button(9), Qt::LeftButton);
        QVERIFY(run.typeInto(1, 1, QStringLiteral("XYZ")));

        TAllEdit& list = run.list();
        const auto click = [&](int number) {
            QTest::mouseClick(list.button(number), Qt::LeftButton);
        };
        const QString csv = run.folder.file(QStringLiteral("typed.csv"));
        if (command == QStringLiteral("上へ"))
            click(11);
        else if (command == QStringLiteral("下へ"))
            click(12);
        else if (command == QStringLiteral("行追加"))
            click(1);
        else if (command == QStringLiteral("編集"))
            click(9);
        else if (command == QStringLiteral("幅調整"))
            click(6);
        else if (command == QStringLiteral("ソート"))
            list.menuItem(QStringLiteral("Col1"))->trigger();
        else if (command == QStringLiteral("枠線"))
            list.menuItem(QStringLiteral("N21"))->trigger();
        else if (command == QStringLiteral("csvｾｰﾌﾞ")) {
            run.dialogs().queueText(csv);
            click(18);
        } else if (command == QStringLiteral("反映"))
            click(8);

        QVERIFY(!run.openCellEditor());
        if (command == QStringLiteral("反映")) {
            QVERIFY(!list.isVisible());
            QCOMPARE(run.storeLines()[1], QByteArray("Mail,XYZ,pw2,,m2@x,,2024/01/05,"));
            return;
        }
        const QStringList rows = run.rows();
        const auto mail = std::find_if(rows.begin(), rows.end(), [](const QString& row) {
            return row.startsWith(QStringLiteral("Mail|"));
        });
        QVERIFY(mail != rows.end());
        QCOMPARE(*mail, QStringLiteral("Mail|XYZ|pw2||m2@x||2024/01/05|"));
        if (command == QStringLiteral("上へ"))
            QCOMPARE(rows.indexOf(*mail), 0);
        if (command == QStringLiteral("編集")) {
            QVERIFY(!list.button(9)->isChecked());
            QCOMPARE(list.XlsStringGrid1()->selectionBehavior(), QAbstractItemView::SelectRows);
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
        run.folder.write(QStringLiteral("tvlx.hlp"), "help");
        run.main().openBatchList();
        run.list().button(16)->click();
        QCOMPARE(
            run.run->fakes.help.requests,
            QStringList{QStringLiteral("topic 8 ") + run.folder.file(QStringLiteral("tvlx.hlp"))});
        run.expectNoProblems();
    }
};

QTEST_MAIN(TestBatchEdit)
#include "test_batch_edit.moc"
