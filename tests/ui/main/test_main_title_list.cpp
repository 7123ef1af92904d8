// The title list as a Windows list box of one choice: which keys and mouse
// buttons choose a title, where the keyboard starts when nothing is chosen,
// and that the chosen title is always the one shown.
#include "main_window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

using platform::Answer;

namespace {

// Three CSV records in file order; each title is its row number's entry in threeTitles, so row 0
// is Alpha, row 1 is Beta and row 2 is Gamma.
QList<QByteArray> threeEntries()
{
    return {"Alpha,a-login,a-pass,,,,2024/01/01,", "Beta,b-login,b-pass,,,,2024/01/02,",
            "Gamma,g-login,g-pass,,,,2024/01/03,"};
}

// Indexed by the chosen row to get the text the RegName1 field must show for that choice.
const QStringList threeTitles{"Alpha", "Beta", "Gamma"};

// How the list came to have nothing chosen.
enum class NothingChosen { AtStartUp, AfterReload, AfterDeletingTheLast, AfterDiscardingAll };

// Brings `run` (three entries, the list focused) into `situation`; false when
// a step did not go as planned.
bool reach(MainWindowRun& run, NothingChosen situation)
{
    QListView* list = run.main->titleList();
    switch (situation) {
    case NothingChosen::AtStartUp:
        break;
    // Row 1 is chosen first so the N4 action has a real choice to clear; the Yes is queued before
    // the trigger so its question gets an answer, and clearShown drops that dialog from the
    // record.
    case NothingChosen::AfterReload:
        run.clickTitle(1);
        run.fakes().dialogs.queueAnswer(Answer::Yes);
        run.trigger("N4");
        run.fakes().dialogs.clearShown();
        break;
    case NothingChosen::AfterDeletingTheLast:
        // With confirmation off, Delete removes the entry without asking; End first makes Gamma
        // the chosen title so that the last one is the one deleted.
        run.changeOptions([](Options& o) { o.confirmActions = false; });
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Delete);
        // A count other than two means the delete did not happen, so the situation was not reached
        // and the test stops at QVERIFY(reach(...)).
        if (run.windows().vault.entries().size() != 2)
            return false;
        // Back to three, as an import would add them.
        run.windows().vault.entries().appendLine(threeEntries()[2]);
        break;
    case NothingChosen::AfterDiscardingAll:
        run.clickTitle(1);
        run.fakes().dialogs.queueAnswer(Answer::Yes);
        run.fakes().dialogs.queueAnswer(Answer::Yes);
        // Two Yes answers, one for each question the alldelete1 action asks before the vault is
        // emptied.
        run.trigger("alldelete1");
        run.fakes().dialogs.clearShown();
        if (run.windows().vault.entries().size() != 0)
            return false;
        // All three lines are added back in their first order, so the expected rows for the keys
        // (End to 2, Down to 0) still match threeTitles.
        for (const QByteArray& line : threeEntries())
            run.windows().vault.entries().appendLine(line);
        break;
    }
    // Every situation must end with the list still focused and three entries, or the key under
    // test would not reach the list or could choose a row that no longer exists.
    return list->hasFocus() && run.windows().vault.entries().size() == 3;
}

} // namespace

class TestMainTitleList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and checks that each dialog the test caused got an answer, so
    // a queued answer has to match a real question.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // Builds 4 situations times 5 keys, which gives 20 rows named like "reload, End".
    void firstKeyStartsFromNothing_data()
    {
        QTest::addColumn<NothingChosen>("situation");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("chosen");
        const QList<std::pair<const char*, NothingChosen>> situations{
            {"start-up", NothingChosen::AtStartUp},
            {"reload", NothingChosen::AfterReload},
            {"last deleted", NothingChosen::AfterDeletingTheLast},
            {"all discarded", NothingChosen::AfterDiscardingAll}};
        // As in a Windows list box, the first arrow key, Up too, chooses the
        // first title; End goes to the last.
        const QList<std::tuple<const char*, int, int>> keys{{"Down", Qt::Key_Down, 0},
                                                            {"Up", Qt::Key_Up, 0},
                                                            {"Home", Qt::Key_Home, 0},
                                                            {"End", Qt::Key_End, 2},
                                                            {"PageDown", Qt::Key_PageDown, 2}};
        for (const auto& [situation, value] : situations)
            for (const auto& [keyName, key, chosen] : keys)
                QTest::addRow("%s, %s", situation, keyName) << value << key << chosen;
    }
    void firstKeyStartsFromNothing()
    {
        QFETCH(NothingChosen, situation);
        QFETCH(int, key);
        QFETCH(int, chosen);
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        QVERIFY(reach(run, situation));
        QListView* list = run.main->titleList();
        // Precondition for the key: nothing chosen and no current index; with a current index the
        // key would move from that row instead of starting from nothing.
        QCOMPARE(run.main->selectedIndex(), -1);
        QVERIFY2(!list->currentIndex().isValid(), "a title is current while none is chosen");

        QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(run.main->selectedIndex(), chosen);
        QCOMPARE(run.field("RegName1")->text(), threeTitles[chosen]);
        // The next Down goes on from the chosen title.
        QTest::keyClick(list, Qt::Key_Down);
        // Down stops at the last row: End or PageDown choose 2, and Down keeps 2; Down, Up or Home
        // choose 0, and Down moves to 1.
        const int next = std::min(chosen + 1, 2);
        QCOMPARE(run.main->selectedIndex(), next);
        QCOMPARE(run.field("RegName1")->text(), threeTitles[next]);
    }

    // Focus leaving for the URL field and coming back by Tab must not make a row current; the
    // first Down then chooses Alpha, row 0, not row 1.
    void focusComingBackMakesNoTitleCurrent()
    {
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        run.field("URL1")->setFocus();
        run.main->titleList()->setFocus(Qt::TabFocusReason);
        QVERIFY(run.main->titleList()->hasFocus());
        QVERIFY(!run.main->titleList()->currentIndex().isValid());
        QTest::keyClick(run.main->titleList(), Qt::Key_Down);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("Alpha"));
    }

    // Row -1 means a point in the empty space below the three titles; the chosen column is the row
    // that must be chosen afterwards, starting from Alpha.
    void onlyALeftClickChooses_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("chosen");
        QTest::newRow("right click") << int(Qt::RightButton) << 0 << 1 << 0;
        QTest::newRow("middle click") << int(Qt::MiddleButton) << 0 << 1 << 0;
        QTest::newRow("Ctrl+click on the shown title")
            << int(Qt::LeftButton) << int(Qt::ControlModifier) << 0 << 0;
        QTest::newRow("Ctrl+click on another title")
            << int(Qt::LeftButton) << int(Qt::ControlModifier) << 1 << 1;
        QTest::newRow("Shift+click on another title")
            << int(Qt::LeftButton) << int(Qt::ShiftModifier) << 1 << 1;
        QTest::newRow("left click below the titles") << int(Qt::LeftButton) << 0 << -1 << 0;
    }
    void onlyALeftClickChooses()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(int, row);
        QFETCH(int, chosen);
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        // Alpha is chosen first, so a click that must not choose can be seen to leave row 0 in
        // place.
        run.clickTitle(0);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("Alpha"));

        QListView* list = run.main->titleList();
        // For row -1 the point is 20 pixels in from the left edge and 20 up from the bottom of the
        // list, away from every title.
        const QPoint point = row >= 0 ? run.titlePoint(row) : QPoint(20, list->height() - 20);
        QTest::mouseClick(list->viewport(), Qt::MouseButton(button),
                          Qt::KeyboardModifiers(modifiers), point);
        QCOMPARE(run.main->selectedIndex(), chosen);
        QCOMPARE(run.field("RegName1")->text(), threeTitles[chosen]);
        // The keyboard goes on from the chosen title, not from the clicked one.
        QTest::keyClick(list, Qt::Key_Down);
        // The table keeps chosen at 0 or 1, so chosen + 1 is always a real row, either Beta or
        // Gamma.
        QCOMPARE(run.main->selectedIndex(), chosen + 1);
        QCOMPARE(run.field("RegName1")->text(), threeTitles[chosen + 1]);
    }

    // Ctrl+Space on the current title must neither clear the choice nor change it; Beta stays
    // chosen and shown.
    void ctrlSpaceKeepsTheShownTitle()
    {
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        run.clickTitle(1);
        QTest::keyClick(run.main->titleList(), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(run.main->selectedIndex(), 1);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("Beta"));
    }

    // With deleting as the double-click action, a left double click leaves 2 of the 3 entries, and
    // the other buttons leave all 3.
    void onlyALeftDoubleClickRunsTheAction_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("entriesAfter");
        QTest::newRow("left") << int(Qt::LeftButton) << 2;
        QTest::newRow("right") << int(Qt::RightButton) << 3;
        QTest::newRow("middle") << int(Qt::MiddleButton) << 3;
    }
    void onlyALeftDoubleClickRunsTheAction()
    {
        QFETCH(int, button);
        QFETCH(int, entriesAfter);
        MainWindowRun run(threeEntries());
        // The action that would do harm unasked: delete without a question.
        run.changeOptions([](Options& o) {
            o.doubleClickAction = DoubleClickAction::DeleteEntry;
            o.confirmActions = false;
        });
        QVERIFY(run.showWithListFocus());
        // Alpha is chosen first so a right or middle press on row 1 can be seen not to move the
        // choice there.
        run.clickTitle(0);
        QListView* list = run.main->titleList();
        // A double click starts with a click (QTest sends only the second press).
        QTest::mouseClick(list->viewport(), Qt::MouseButton(button), {}, run.titlePoint(1));
        QTest::mouseDClick(list->viewport(), Qt::MouseButton(button), {}, run.titlePoint(1));
        QCOMPARE(run.windows().vault.entries().size(), entriesAfter);
        // The choice is checked only when nothing was deleted; after a left double click the rows
        // have shifted.
        if (button != Qt::LeftButton) {
            QCOMPARE(run.main->selectedIndex(), 0);
            QCOMPARE(run.field("RegName1")->text(), QStringLiteral("Alpha"));
        }
    }

    void copyKeysLeaveTheClipboardAlone_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C);
        QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert);
    }
    void copyKeysLeaveTheClipboardAlone()
    {
        QFETCH(int, key);
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        run.clickTitle(1);
        // What a user copied with the panel's buttons, or the shown password.
        QGuiApplication::clipboard()->setText(QStringLiteral("b-pass"));
        QTest::keyClick(run.main->titleList(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b-pass"));
        // The key must not change the choice either; Beta stays chosen.
        QCOMPARE(run.main->selectedIndex(), 1);
    }
};

QTEST_MAIN(TestMainTitleList)
#include "test_main_title_list.moc"
