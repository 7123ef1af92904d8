// The password health report through its real window on the fake platform:
// opened by its shortcut, the rows and reasons of a list with weak, reused
// (Japanese and ASCII titles), old, boundary and unparsable dates, sorting by
// the headers, Enter and double click showing the entry in the main window,
// the age option, a list changed meanwhile, and no password anywhere.
#include "../main/main_window_fixture.h"

#include "ui/health/health_model.h"
#include "ui/health/health_report_form.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// Today is 2024/04/01; a year back (365 days) is 2023/04/02.
const QDate today(2024, 4, 1);

// Twelve entries, so list indices 0 to 11 follow this order (Weak is 3, ショップ is 5, Weak old is
// 11). The expected rows show the eighth field as the last change when set, else the seventh: Weak
// old shows 不明 because its eighth field does not parse, though its seventh does, and Slashes does
// because 2024/3/1 lacks zero padding.
QList<QByteArray> healthEntries()
{
    return {
        sjis("銀行,taro,ひみつのかぎ,https://bank.example,,,2024/03/05,"),
        sjis("Fine,al,Zq8#mLp2vX,,,,2024/03/01,2024/03/20"),
        sjis("Bank,yamada,ひみつのかぎ,,,,2024/02/01,2024/03/01"),
        sjis("Weak,w,letmein12,,,,2024/03/01,"),
        sjis("Shop,s,x7Kq9mZ2,,,,2024/01/01,"),
        sjis("ショップ,s,x7Kq9mZ2,,,,2024/01/01,"),
        sjis("Old,o,Tovalune2024,,,,2023/03/01,2023/03/31"),
        sjis("365 days,b,qwe!rty9,,,,2023/04/02,"),
        sjis("366 days,b,Kx9!vB7q,,,,2023/04/01,"),
        sjis("Slashes,u,Pq7!zR4m,,,,2024/3/1,"),
        sjis("No dates,n,Mv3?tY8k,,,,,"),
        sjis("Weak old,x,password,,,,2020/01/01,nonsense"),
    };
}

// The ten distinct passwords of the twelve entries; ひみつのかぎ and x7Kq9mZ2 each appear twice, which
// makes the two reuse groups.
const QStringList passwords = {QStringLiteral("ひみつのかぎ"),
                               "Zq8#mLp2vX",
                               "letmein12",
                               "x7Kq9mZ2",
                               "Tovalune2024",
                               "qwe!rty9",
                               "Kx9!vB7q",
                               "Pq7!zR4m",
                               "Mv3?tY8k",
                               "password"};

struct ReportRun : MainWindowRun {
    // Sets the fake clock after the base constructor so every report run measures ages from the
    // same day.
    ReportRun() : MainWindowRun(healthEntries()) { fakes().clock.date = today; }

    // The report is a child of the main window; this is null until it has been opened.
    THealthReport* report() const { return main->findChild<THealthReport*>(); }
    QTableView* table() const { return report()->table(); }

    // Opens the report with its shortcut, as the user does.
    bool openByShortcut()
    {
        // Returns false when the main window cannot be shown with the list focused, so the
        // caller's QVERIFY fails before any key is sent.
        if (!showWithListFocus())
            return false;
        QTest::keyClick(main, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        // Checks for null first, since a shortcut that opened nothing leaves no window to wait
        // for.
        return report() && QTest::qWaitForWindowExposed(report());
    }

    // The shown cells, row by row.
    QList<QStringList> rows() const
    {
        QList<QStringList> result;
        const QAbstractItemModel* model = table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            result << cells;
        }
        return result;
    }
    QStringList titles() const
    {
        QStringList result;
        for (const QStringList& row : rows())
            result << row.first();
        return result;
    }
    // Gives -1 for a title not shown, which makes an invalid index in the callers.
    int rowOf(const QString& title) const { return static_cast<int>(titles().indexOf(title)); }

    // A double click on the row of `title`; it starts with a click (QTest
    // sends only the second press).
    void doubleClickRow(const QString& title)
    {
        // Aims at column 1, the reason, in the middle of the row's cell.
        const QPoint at = table()->visualRect(table()->model()->index(rowOf(title), 1)).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, at);
    }

    void clickHeader(int column)
    {
        QHeaderView* header = table()->horizontalHeader();
        // Clicks 8 pixels into the section at half the header's height, away from the section
        // edges where a click would not sort.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 8, header->height() / 2));
    }
};

} // namespace

class TestHealthReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function, so a dialog left without an answer fails the test that opened
    // it.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void opensWithItsShortcutAndListsEveryReason()
    {
        ReportRun run;
        QVERIFY(run.openByShortcut());
        QCOMPARE(run.report()->windowTitle(), QStringLiteral("パスワード診断"));
        // The report's command is the action named health1, which the later tests trigger
        // directly.
        QCOMPARE(run.main->action(QStringLiteral("health1"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
        QCOMPARE(run.table()->model()->headerData(4, Qt::Horizontal).toString(),
                 QStringLiteral("最終更新日"));
        // Reused passwords first, each group together, then the entries' order.
        const QList<QStringList> expected = {
            {"銀行", "使い回し", "強い", "1（2件）", "2024/03/05"},
            {"Bank", "使い回し", "強い", "1（2件）", "2024/03/01"},
            {"Shop", "使い回し", "強い", "2（2件）", "2024/01/01"},
            {"ショップ", "使い回し", "強い", "2（2件）", "2024/01/01"},
            {"Weak", "弱い", "弱い", "", "2024/03/01"},
            {"Old", "古い", "強い", "", "2023/03/31"},
            {"366 days", "古い", "強い", "", "2023/04/01"},
            {"Slashes", "日付不明", "強い", "", "不明"},
            {"No dates", "日付不明", "強い", "", "不明"},
            {"Weak old", "弱い・日付不明", "弱い", "", "不明"},
        };
        // 12 entries give 10 rows: only Fine and "365 days", exactly on the line and not past it,
        // are left out.
        QCOMPARE(run.rows(), expected);
        QCOMPARE(run.report()->summary()->text(),
                 QStringLiteral("登録 12 件のうち 10 件のパスワードを見直して下さい。"));
    }

    // No other command of the main window takes the report's key.
    void theShortcutIsTheReportsAlone()
    {
        // Uses the fixture's default list; the check only needs the main window's actions.
        MainWindowRun run;
        const QKeySequence key(Qt::CTRL | Qt::ALT | Qt::Key_H);
        QStringList holders;
        for (const QAction* action : run.main->findChildren<QAction*>()) {
            if (action->shortcuts().contains(key))
                holders << action->objectName();
        }
        QCOMPARE(holders, QStringList{"health1"});
    }

    void headersSortTheRows_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("titles");
        // Rows without a date come first, in report order; ties keep the current order, so Bank
        // (2024/03/01) stays ahead of Weak and Shop ahead of ショップ.
        QTest::newRow("last change, oldest first")
            << int(HealthModel::DateColumn) << 1
            << QStringList{"Slashes", "No dates", "Weak old", "Old",  "366 days",
                           "Shop",    "ショップ", "Bank",     "Weak", "銀行"};
        // A second click reverses the order but keeps ties as they were and puts rows without a
        // date last.
        QTest::newRow("last change, newest first")
            << int(HealthModel::DateColumn) << 2
            << QStringList{"銀行",     "Bank", "Weak",    "Shop",     "ショップ",
                           "366 days", "Old",  "Slashes", "No dates", "Weak old"};
        // Weak old, though also weak, comes last, so this order is not that of the weak rows
        // first.
        QTest::newRow("reasons") << int(HealthModel::ReasonColumn) << 1
                                 << QStringList{"Weak",     "銀行",    "Bank",     "Shop",
                                                "ショップ", "Old",     "366 days", "Slashes",
                                                "No dates", "Weak old"};
        // Digits sort before letters, and the Japanese titles come after the ASCII ones.
        QTest::newRow("title") << int(HealthModel::TitleColumn) << 1
                               << QStringList{"366 days", "Bank", "No dates", "Old",      "Shop",
                                              "Slashes",  "Weak", "Weak old", "ショップ", "銀行"};
        // Only the first two titles are compared, since only these two rows are weak.
        QTest::newRow("strength, weakest first")
            << int(HealthModel::StrengthColumn) << 1 << QStringList{"Weak old", "Weak"};
    }
    void headersSortTheRows()
    {
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, titles);
        ReportRun run;
        QVERIFY(run.openByShortcut());
        for (int click = 0; click < clicks; ++click)
            run.clickHeader(column);
        QCOMPARE(run.table()->horizontalHeader()->sortIndicatorSection(), column);
        // Compares a prefix of the shown titles, so a data row may list fewer titles than there
        // are rows.
        QCOMPARE(run.titles().mid(0, titles.size()), titles);
    }

    void enterAndDoubleClickShowTheEntry_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("index");
        // The index is the entry's position in healthEntries, not its row in the report.
        QTest::newRow("Enter, ASCII title") << true << "Weak" << 3;
        QTest::newRow("Enter, Japanese title") << true << "ショップ" << 5;
        QTest::newRow("double click, ASCII title") << false << "Bank" << 2;
        QTest::newRow("double click, last entry") << false << "Weak old" << 11;
    }
    void enterAndDoubleClickShowTheEntry()
    {
        QFETCH(bool, byEnter);
        QFETCH(QString, title);
        QFETCH(int, index);
        ReportRun run;
        run.changeOptions([](Options& o) { o.copyPasswordOnShow = false; });
        QVERIFY(run.openByShortcut());
        // Nothing is selected before, so the index checked later can only come from the report.
        QCOMPARE(run.main->selectedIndex(), -1);
        QTableView* table = run.table();
        const QModelIndex cell = table->model()->index(run.rowOf(title), 1);
        // Catches a title missing from the report before any key or click is sent.
        QVERIFY(cell.isValid());
        if (byEnter) {
            table->setFocus();
            table->setCurrentIndex(cell);
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            run.doubleClickRow(title);
        }
        QCOMPARE(run.main->selectedIndex(), index);
        QCOMPARE(run.field("RegName1")->text(), title);
        // Showing an entry leaves the report open.
        QVERIFY(run.report()->isVisible());
    }

    void enterRightAfterOpeningShowsTheFirstRow()
    {
        ReportRun run;
        run.changeOptions([](Options& o) { o.copyPasswordOnShow = false; });
        QVERIFY(run.openByShortcut());
        QVERIFY(QTest::qWaitForWindowActive(run.report()));
        QCOMPARE(QApplication::focusWidget(), run.table());
        // The first row is already selected and the table has focus, so Enter works without a
        // click.
        QCOMPARE(run.table()->selectionModel()->selectedRows(0).value(0).data().toString(),
                 QStringLiteral("銀行"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(run.main->selectedIndex(), 0);
        // Down moves to the second row, not from an unmarked first one.
        QTest::keyClick(run.table(), Qt::Key_Down);
        QTest::keyClick(run.table(), Qt::Key_Return);
        // Down reaches the second row, Bank, which is entry 2.
        QCOMPARE(run.main->selectedIndex(), 2);
    }

    void theAgeOptionMovesTheLine_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("old");
        // An entry is old only when its age exceeds the option: "365 days" is 365 days old, "366
        // days" is 366, and Old (2023/03/31) is 367, so 367 lists none.
        QTest::newRow("364") << 364 << QStringList{"Old", "365 days", "366 days"};
        QTest::newRow("365, the default") << 365 << QStringList{"Old", "366 days"};
        QTest::newRow("366") << 366 << QStringList{"Old"};
        QTest::newRow("367") << 367 << QStringList{};
    }
    void theAgeOptionMovesTheLine()
    {
        QFETCH(int, days);
        QFETCH(QStringList, old);
        ReportRun run;
        run.changeOptions([&](Options& o) { o.healthMaxAgeDays = days; });
        // Opens the report through its action, without the shortcut or the list focus.
        run.trigger("health1");
        QStringList listed;
        for (const QStringList& row : run.rows()) {
            // Uses contains because a reason can join several, as in 弱い・日付不明.
            if (row[1].contains(QStringLiteral("古い")))
                listed << row[0];
        }
        QCOMPARE(listed, old);
    }

    void aChangedListIsNotedAndRefreshed()
    {
        ReportRun run;
        run.trigger("health1");
        QVERIFY(QTest::qWaitForWindowExposed(run.report()));
        // Removes Weak, entry 3, while the report is open; the summary keeps the old counts and
        // adds a note until the list is rediagnosed.
        run.windows().vault.entries().remove(3);
        QCOMPARE(run.report()->summary()->text(),
                 QStringLiteral("登録 12 件のうち 10 件のパスワードを見直して下さい。\n"
                                "登録が変更されました。「再診断」で最新の状態にします。"));
        // The row still names the removed entry: nothing else is shown for it.
        run.main->selectIndex(0);
        run.doubleClickRow("Weak");
        QCOMPARE(run.fakes().dialogs.shown(),
                 QStringList{QStringLiteral(
                     "message: この登録はもうありません。「再診断」で最新の状態にして下さい。")});
        // The selection made just before is kept when the row's entry is gone.
        QCOMPARE(run.main->selectedIndex(), 0);
        // Rows after it name theirs by id, not by position.
        run.changeOptions([](Options& o) { o.copyPasswordOnShow = false; });
        run.doubleClickRow("Old");
        // Old was entry 6; after the removal it is entry 5, and the row still finds it.
        QCOMPARE(run.main->selectedIndex(), 5);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("Old"));

        run.report()->findChild<QPushButton*>(QStringLiteral("HealthRefresh"))->click();
        QVERIFY(!run.titles().contains("Weak"));
        // Refreshing drops Weak, leaving 11 entries of which 9 need review.
        QCOMPARE(run.titles().size(), 9);
        QCOMPARE(run.report()->summary()->text(),
                 QStringLiteral("登録 11 件のうち 9 件のパスワードを見直して下さい。"));
    }

    void aHealthyListSaysSo()
    {
        // A single strong, unique password changed 12 days before today, so nothing is listed.
        MainWindowRun run({sjis("Fine,al,Zq8#mLp2vX,,,,2024/03/01,2024/03/20")});
        run.fakes().clock.date = today;
        run.trigger("health1");
        auto* report = run.main->findChild<THealthReport*>();
        QCOMPARE(report->model()->rowCount(), 0);
        QCOMPARE(report->summary()->text(),
                 QStringLiteral("登録 1 件に、見直しが必要なパスワードはありません。"));
    }

    void noPasswordIsShownOrReadable()
    {
        ReportRun run;
        QVERIFY(run.openByShortcut());
        const QAbstractItemModel* model = run.table()->model();
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // Reads every role from 0 up to Qt::UserRole + 8, which covers the standard roles
                // and the first nine custom ones.
                for (int role = 0; role <= Qt::UserRole + 8; ++role)
                    texts << model->index(row, column).data(role).toString();
            }
        }
        texts << accessibleTexts(run.report());
        // Shows the scan really read the cells, so an empty text list cannot pass the checks
        // below.
        QVERIFY(texts.contains(QStringLiteral("ショップ")));
        for (const QString& password : passwords) {
            for (const QString& text : texts)
                QVERIFY2(!text.contains(password), qPrintable(password + " in " + text));
        }
    }

    void helpAndEscape()
    {
        ReportRun run;
        // Writes the help file into the run's folder; the help request names that path after the
        // topic number.
        run.folder.write(QStringLiteral("tvlx.hlp"), "help");
        QVERIFY(run.openByShortcut());
        run.report()->findChild<QPushButton*>(QStringLiteral("HealthHelp"))->click();
        QCOMPARE(run.fakes().help.requests,
                 QStringList{QStringLiteral("topic 40 ") + run.folder.file("tvlx.hlp")});
        // Escape sent to the table closes the report.
        QTest::keyClick(run.table(), Qt::Key_Escape);
        QVERIFY(!run.report()->isVisible());
    }
};

QTEST_MAIN(TestHealthReport)
#include "test_health_report.moc"
