// Moving entries up and down, deleting one, discarding all.
#include "main_window_fixture.h"

#include "ui/common/shadow_label.h"

using platform::Answer;

namespace {

// Distinct titles and passwords (a-pass, b-pass, g-pass) let each test see both the order and
// which entry is shown.
QList<QByteArray> threeEntries()
{
    return {"Alpha,a-login,a-pass,,,,2024/01/01,", "Beta,b-login,b-pass,,,,2024/01/02,",
            "Gamma,g-login,g-pass,,,,2024/01/03,"};
}

// Every title still sits beside its own entry line.
bool pairedUp(const EntryStore& store)
{
    // The title parsed from each stored line must equal the title stored beside it. A move that
    // swapped one list but not the other would fail here. An empty store passes.
    for (int row = 0; row < store.size(); ++row)
        if (titleOfEntryLine(store.line(row)) != store.title(row))
            return false;
    return true;
}

// Returns the text of the Label1 counter, which reads "・登録件数 >> N 件".
QString counter(const MainWindowRun& run)
{
    return run.main->findChild<ShadowLabel*>("Label1")->text();
}

} // namespace

class TestMainReorderDelete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // A selected value of -1 means no entry is shown before the command. selectedAfter is the
    // index expected afterwards.
    void moves_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("selectedAfter");
        const QStringList unchanged{"Alpha", "Beta", "Gamma"};
        // Up on index 1 swaps Beta and Alpha: Beta moves to 0 and stays selected.
        QTest::newRow("up") << 1 << "up1" << QStringList{"Beta", "Alpha", "Gamma"} << 0;
        QTest::newRow("down") << 1 << "down1" << QStringList{"Alpha", "Gamma", "Beta"} << 2;
        // Moves at either end, or with nothing selected, leave the order and selection as they
        // were.
        QTest::newRow("up on first") << 0 << "up1" << unchanged << 0;
        QTest::newRow("down on last") << 2 << "down1" << unchanged << 2;
        QTest::newRow("up, nothing selected") << -1 << "up1" << unchanged << -1;
        QTest::newRow("down, nothing selected") << -1 << "down1" << unchanged << -1;
    }
    void moves()
    {
        QFETCH(int, selected);
        QFETCH(QString, command);
        QFETCH(QStringList, titles);
        QFETCH(int, selectedAfter);
        MainWindowRun run(threeEntries());
        if (selected >= 0)
            run.showEntry(selected);
        // Captured before the move. With nothing selected it is empty and must stay empty.
        const QString shownTitle = run.field("RegName1")->text();
        // Triggered directly, so keyboard focus plays no part.
        run.main->action(command)->trigger();
        QCOMPARE(run.titles(), titles);
        QVERIFY(pairedUp(run.windows().vault.entries()));
        QCOMPARE(run.main->selectedIndex(), selectedAfter);
        // The moved entry stays selected and shown.
        QCOMPARE(run.field("RegName1")->text(), shownTitle);
        if (selectedAfter >= 0)
            QCOMPARE(run.titles()[selectedAfter], shownTitle);
    }

    // Two presses of Ctrl+Down carry Alpha from 0 past Beta and Gamma to 2. Ctrl+Up brings it back
    // to 1, and the selection follows it each time.
    void moveShortcuts()
    {
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        QTest::keyClick(run.main->titleList(), Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(run.main->titleList(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(run.titles(), QStringList({"Beta", "Gamma", "Alpha"}));
        QTest::keyClick(run.main->titleList(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(run.titles(), QStringList({"Beta", "Alpha", "Gamma"}));
        QCOMPARE(run.main->selectedIndex(), 1);
    }

    // Beta at index 1 is deleted. Gamma slides into index 1 and is shown, so its password g-pass
    // replaces the clipboard.
    void deleteAsksAndShowsTheEntryThatTakesThePlace()
    {
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        run.clickTitle(1);
        run.fakes().dialogs.queueAnswer(Answer::Yes);
        QTest::keyClick(run.main->titleList(), Qt::Key_Delete);
        // The dialog fake records each box as kind, colon and text, and the text must quote the
        // title.
        QCOMPARE(run.fakes().dialogs.shown(),
                 QStringList{"confirm: 『Beta』を削除してもよろしいですか？"});
        QCOMPARE(run.titles(), QStringList({"Alpha", "Gamma"}));
        QVERIFY(pairedUp(run.windows().vault.entries()));
        QCOMPARE(run.main->selectedIndex(), 1);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("Gamma"));
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("g-pass"));
        QCOMPARE(counter(run), QStringLiteral("・登録件数 >> 2 件"));
    }

    // Deleting index 2 of three leaves no entry at that index. The selection therefore becomes -1
    // instead of moving to Beta, and the detail is cleared.
    void deletingTheLastEntryLeavesNothingSelected()
    {
        MainWindowRun run(threeEntries());
        run.changeOptions([](Options& o) { o.confirmActions = false; });
        QVERIFY(run.showWithListFocus());
        run.clickTitle(2);
        run.trigger("Delete1");
        QVERIFY(run.fakes().dialogs.shown().isEmpty());
        QCOMPARE(run.titles(), QStringList({"Alpha", "Beta"}));
        QCOMPARE(run.main->selectedIndex(), -1);
        for (const char* name : {"RegName1", "login1", "Password1"})
            QVERIFY2(run.field(name)->text().isEmpty(), name);
        QVERIFY(run.main->detailPanel()->shownPassword().isEmpty());
        QVERIFY(!run.main->findChild<ShadowLabel*>("Regday1")->isVisibleTo(run.main));
        QCOMPARE(counter(run), QStringLiteral("・登録件数 >> 2 件"));
    }

    // Answering No leaves the entries, the selection and the shown entry as they were.
    void answeringNoChangesNothing()
    {
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        run.fakes().dialogs.queueAnswer(Answer::No);
        run.trigger("Delete1");
        QCOMPARE(run.titles(), QStringList({"Alpha", "Beta", "Gamma"}));
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("Alpha"));
        QCOMPARE(run.main->selectedIndex(), 0);
    }

    // With focus in the login box, neither the Delete key nor a direct trigger of Delete1 removes
    // anything or asks.
    void deleteActsOnlyWhileTheListHasTheFocus()
    {
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        run.field("login1")->setFocus();
        QVERIFY(run.field("login1")->hasFocus());
        QTest::keyClick(run.field("login1"), Qt::Key_Delete);
        run.trigger("Delete1");
        QCOMPARE(run.titles(), QStringList({"Alpha", "Beta", "Gamma"}));
        QVERIFY(run.fakes().dialogs.shown().isEmpty());
    }

    // With nothing selected, Delete1 removes nothing and asks nothing, yet the counter still reads
    // 3.
    void deleteWithNothingSelectedOnlyRefreshesTheCounter()
    {
        MainWindowRun run(threeEntries());
        QVERIFY(run.showWithListFocus());
        run.trigger("Delete1");
        QCOMPARE(run.titles(), QStringList({"Alpha", "Beta", "Gamma"}));
        QCOMPARE(counter(run), QStringLiteral("・登録件数 >> 3 件"));
    }

    // With confirmations on, two questions guard the discard. With them off only the first is
    // asked. The answers list holds exactly the questions expected to be asked.
    void discardAll_data()
    {
        QTest::addColumn<bool>("confirmActions");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("discarded");
        QTest::newRow("confirmations on, yes yes")
            << true << QList{Answer::Yes, Answer::Yes} << true;
        QTest::newRow("confirmations on, yes no")
            << true << QList{Answer::Yes, Answer::No} << false;
        QTest::newRow("confirmations on, no") << true << QList{Answer::No} << false;
        QTest::newRow("confirmations off, yes") << false << QList{Answer::Yes} << true;
        QTest::newRow("confirmations off, no") << false << QList{Answer::No} << false;
    }
    void discardAll()
    {
        QFETCH(bool, confirmActions);
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, discarded);
        MainWindowRun run(threeEntries());
        run.changeOptions([confirmActions](Options& o) { o.confirmActions = confirmActions; });
        run.windows().vault.setStartupPassword("secret-start");
        run.showEntry(0);
        for (const Answer answer : answers)
            run.fakes().dialogs.queueAnswer(answer);
        run.trigger("alldelete1");

        QStringList expected{"confirm: データをすべて消去してしまいますが、よろしいですか？"};
        // The second question appears only in rows that queue two answers.
        if (answers.size() > 1)
            expected.append(
                "confirm: 本当によろしいですか？このまま続けるとデータはすべて破棄されます。");
        if (discarded)
            expected.append("message: データはすべて破棄されました。");
        QCOMPARE(run.fakes().dialogs.shown(), expected);
        QCOMPARE(run.windows().vault.entries().size(), discarded ? 0 : 3);
        QCOMPARE(run.field("RegName1")->text(), discarded ? QString() : QStringLiteral("Alpha"));
        QCOMPARE(counter(run), discarded ? QStringLiteral("・登録件数 >> 0 件")
                                         : QStringLiteral("・登録件数 >> 3 件"));
        // The startup password set before the discard survives it in every row.
        QCOMPARE(run.windows().vault.startupPassword(), QByteArray("secret-start"));
    }

    // After a full discard, triggering N4 and answering its one question Yes restores all three
    // titles, so the discard left what N4 reloads untouched.
    void reloadBringsDiscardedEntriesBack()
    {
        MainWindowRun run(threeEntries());
        run.fakes().dialogs.queueAnswer(Answer::Yes);
        run.fakes().dialogs.queueAnswer(Answer::Yes);
        run.trigger("alldelete1");
        QCOMPARE(run.windows().vault.entries().size(), 0);
        run.fakes().dialogs.queueAnswer(Answer::Yes);
        run.trigger("N4");
        QCOMPARE(run.titles(), QStringList({"Alpha", "Beta", "Gamma"}));
    }
};

// QTEST_MAIN supplies main() for this test class.
QTEST_MAIN(TestMainReorderDelete)
#include "test_main_reorder_delete.moc"
