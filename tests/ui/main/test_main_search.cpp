// Searching the titles: the search box, find next, find previous and the
// search text.
#include "main_window_fixture.h"

namespace {

// The notice expected whenever no title matches.
const QString notFound = QStringLiteral("message: 検索文字列は特に見つかりませんでした。");

// Builds the recorded text of the search box: the fixed prompt followed by the initial text the
// box opened with.
QString inputBox(const QString& initial)
{
    return QStringLiteral("input: リスト内を検索します。 / 検索用語を入力してください。 / ") +
           initial;
}

// Titles 0 to 4; "bank" occurs in titles 1 and 3, "mail" only as a login.
QList<QByteArray> searchEntries()
{
    // News has "bank" only in its URL field. A search that also looked at URLs would stop at index
    // 2 instead of 1 and 3.
    return {"Shop,mail-user,p0,,,,2024/01/01,", "My Bank,u1,p1,,,,2024/01/01,",
            "News,u2,p2,bank.example,,,2024/01/01,", "bankcard,u3,p3,,,,2024/01/01,",
            "Travel,u4,p4,,,,2024/01/01,"};
}

} // namespace

class TestMainSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // "BANK" is stored lowercased, so SearchBuffer1 shows "bank". "My Bank" at index 1 is the
    // first match, and the first box opens empty.
    void searchLowerCasesAndFindsTheFirstTitle()
    {
        MainWindowRun run(searchEntries());
        run.fakes().dialogs.queueText(QStringLiteral("BANK"));
        run.trigger("Search1");
        QCOMPARE(run.main->selectedIndex(), 1);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("My Bank"));
        // The match is shown, so its password is on the clipboard.
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("p1"));
        run.trigger("SearchBuffer1");
        QCOMPARE(run.fakes().dialogs.shown(), QStringList({inputBox(""), "message: bank"}));

        // Cancelling the next box (it gives back the initial text) searches
        // again from the top.
        run.showEntry(4);
        // A cancelled box gives back its initial text "bank". The search restarts from the top and
        // lands on 1, even though entry 4 was shown.
        run.fakes().dialogs.queueCancel();
        run.trigger("Search1");
        QCOMPARE(run.fakes().dialogs.shown().last(), inputBox("bank"));
        QCOMPARE(run.main->selectedIndex(), 1);
    }

    void searchLooksAtTitlesOnly_data()
    {
        QTest::addColumn<bool>("confirmActions");
        QTest::newRow("notice with confirmations on") << true;
        QTest::newRow("silent with confirmations off") << false;
    }
    // "mail" appears only as Shop's login, so no title matches and nothing is selected. The notice
    // appears only while confirmations are on.
    void searchLooksAtTitlesOnly()
    {
        QFETCH(bool, confirmActions);
        MainWindowRun run(searchEntries());
        run.changeOptions([=](Options& o) { o.confirmActions = confirmActions; });
        run.fakes().dialogs.queueText(QStringLiteral("mail"));
        run.trigger("Search1");
        QStringList expected{inputBox("")};
        if (confirmActions)
            expected.append(notFound);
        QCOMPARE(run.fakes().dialogs.shown(), expected);
        QCOMPARE(run.main->selectedIndex(), -1);
    }

    // An empty search text stores nothing. The find commands and SearchBuffer1 then show no dialog
    // beyond the first box.
    void emptySearchTextStops()
    {
        MainWindowRun run(searchEntries());
        run.fakes().dialogs.queueText(QString());
        run.trigger("Search1");
        run.trigger("FindNext1");
        run.trigger("FindPre1");
        run.trigger("SearchBuffer1");
        QCOMPARE(run.fakes().dialogs.shown(), QStringList{inputBox("")});
        QCOMPARE(run.main->selectedIndex(), -1);
    }

    // Each row searches "bank", so titles 1 and 3 are the only matches.
    void findNextAndPrevious_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("found"); // -1: the not-found notice
        QTest::newRow("next from nothing starts at the first") << "FindNext1" << -1 << 1;
        QTest::newRow("next from a match") << "FindNext1" << 1 << 3;
        // Nothing matches after index 4, and next does not wrap, so the notice appears and the
        // selection stays at 4.
        QTest::newRow("next does not wrap") << "FindNext1" << 4 << -1;
        QTest::newRow("next from the last match") << "FindNext1" << 3 << -1;
        QTest::newRow("previous from a match") << "FindPre1" << 3 << 1;
        QTest::newRow("previous steps back") << "FindPre1" << 2 << 1;
        // From 0 nothing lies before, so previous wraps to the last match, 3. From 1 the row below
        // instead expects the notice.
        QTest::newRow("previous from the first wraps to the last") << "FindPre1" << 0 << 3;
        QTest::newRow("previous from the first match ends") << "FindPre1" << 1 << -1;
        QTest::newRow("previous with nothing selected") << "FindPre1" << -1 << -1;
    }
    void findNextAndPrevious()
    {
        QFETCH(QString, command);
        QFETCH(int, selected);
        QFETCH(int, found);
        MainWindowRun run(searchEntries());
        run.fakes().dialogs.queueText(QStringLiteral("bank"));
        run.trigger("Search1");
        // selectIndex sets the start point directly. The search box is then cleared, so only the
        // dialogs of the command under test are compared.
        run.main->selectIndex(selected);
        run.fakes().dialogs.clearShown();

        run.main->action(command)->trigger();
        QCOMPARE(run.main->selectedIndex(), found < 0 ? selected : found);
        QCOMPARE(run.fakes().dialogs.shown(), found < 0 ? QStringList{notFound} : QStringList{});
        if (found >= 0)
            QCOMPARE(run.field("RegName1")->text(),
                     cp932::decode(run.windows().vault.entries().title(found)));
    }

    // Before any search, the three commands leave the selection at 2 and show no dialog.
    void findBeforeAnySearchDoesNothing()
    {
        MainWindowRun run(searchEntries());
        run.showEntry(2);
        for (const char* command : {"FindNext1", "FindPre1", "SearchBuffer1"})
            run.trigger(command);
        QCOMPARE(run.main->selectedIndex(), 2);
        QVERIFY(run.fakes().dialogs.shown().isEmpty());
    }

    // On an empty list, find next and find previous show not even the not-found notice.
    void findOnAnEmptyListIsSilent()
    {
        MainWindowRun run(QList<QByteArray>{});
        run.fakes().dialogs.queueText(QStringLiteral("x"));
        run.trigger("Search1");
        run.fakes().dialogs.clearShown();
        run.trigger("FindNext1");
        run.trigger("FindPre1");
        QVERIFY(run.fakes().dialogs.shown().isEmpty());
    }

    // The emoji has no Shift_JIS form, so the second search is refused with a message quoting it.
    // The box opened with the earlier text "bank", and that text is kept.
    void searchTextShiftJisCannotHoldIsRefused()
    {
        MainWindowRun run(searchEntries());
        run.fakes().dialogs.queueText(QStringLiteral("bank"));
        run.trigger("Search1");
        run.fakes().dialogs.clearShown();
        run.fakes().dialogs.queueText(QStringLiteral("bank😀"));
        run.trigger("Search1");
        QCOMPARE(run.fakes().dialogs.shown(),
                 QStringList({inputBox("bank"), "message: 検索用語の「😀」は使えない文字です。"}));
        // The last search text is kept.
        run.fakes().dialogs.clearShown();
        run.trigger("SearchBuffer1");
        QCOMPARE(run.fakes().dialogs.shown(), QStringList{"message: bank"});
    }
};

// QTEST_MAIN supplies main() for the search tests.
QTEST_MAIN(TestMainSearch)
#include "test_main_search.moc"
