// The main window's list and detail panel: layout, tool bar, showing an entry,
// the counter, the double-click action and the F1 display.
#include "main_window_fixture.h"

#include "ui/common/shadow_label.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

class TestMainEntryView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls cleanup after each test function, once per data row, so the fixture's dialog
    // check runs at the end of every row.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // Each row names a tool button by object name, gives the caption and tooltip it must carry,
    // and names the QAction a click must fire. An empty tooltip means the button must have none.
    void toolButtonInvokesItsMenuCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("command");
        QTest::newRow("NewB") << "NewB"
                              << "  追加   "
                              << "新規追加"
                              << "new1";
        QTest::newRow("ChangeB") << "ChangeB"
                                 << "変更"
                                 << ""
                                 << "change1";
        QTest::newRow("DeleteB") << "DeleteB"
                                 << "削除"
                                 << "削除"
                                 << "Delete1";
        QTest::newRow("UpB") << "UpB"
                             << "上へ"
                             << "変更"
                             << "up1";
        QTest::newRow("DownB") << "DownB"
                               << "下へ"
                               << ""
                               << "down1";
        QTest::newRow("SuiteB") << "SuiteB"
                                << "ｻｲﾄへ"
                                << "選択された個所のサイトへジャンプ"
                                << "suite1";
        QTest::newRow("AlllistB") << "AlllistB"
                                  << "一括ﾘｽﾄ"
                                  << "一括編集"
                                  << "alllist1";
        QTest::newRow("OptionB") << "OptionB"
                                 << "ｵﾌﾟｼｮﾝ"
                                 << ""
                                 << "option1";
        QTest::newRow("Help") << "Help"
                              << "ﾍﾙﾌﾟ"
                              << ""
                              << "Help2";
    }
    // One run per row, so each button is clicked on a fresh window that has no entry selected.
    void toolButtonInvokesItsMenuCommand()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QFETCH(QString, command);
        MainWindowRun run;
        auto* tool = run.main->findChild<QToolButton*>(button);
        QVERIFY(tool);
        QCOMPARE(tool->text(), caption);
        QCOMPARE(tool->toolTip(), tooltip);
        // The fixed 51x35 size and NoFocus are required of every button, so clicking one does not
        // take keyboard focus.
        QCOMPARE(tool->size(), QSize(51, 35));
        QCOMPARE(tool->focusPolicy(), Qt::NoFocus);
        // pixmap(16) is null for an empty icon, so this requires every button to have an icon.
        QVERIFY(!tool->icon().pixmap(16).isNull());

        // Every command is watched, so a button wired to the wrong one fails.
        QList<std::pair<QString, std::shared_ptr<QSignalSpy>>> spies;
        // Every named QAction under the main window is spied, not only the tool bar ones. Unnamed
        // actions are skipped because the result is keyed by name.
        for (QAction* action : run.main->findChildren<QAction*>())
            if (!action->objectName().isEmpty())
                spies.append({action->objectName(),
                              std::make_shared<QSignalSpy>(action, &QAction::triggered)});
        // Keep the commands from opening boxes: nothing is shown, so no jump.
        run.changeOptions([](Options& o) { o.confirmActions = false; });
        QTest::mouseClick(tool, Qt::LeftButton);
        // Comparing (name, count) pairs makes a failure print which action fired or stayed silent.
        // For the "Help" row, Help2 must count 1 and every other named action 0.
        for (const auto& [name, spy] : spies)
            QCOMPARE(qMakePair(name, int(spy->count())), qMakePair(name, name == command ? 1 : 0));
        // The dialogs the command may have shown are cleared before cleanup checks them.
        run.fakes().dialogs.clearShown();
        // The help command may report the missing help file; the jump reports no URL.
    }

    // Pins the pixel layout. The list spans x 0 to 216 and the panel starts at x 216, so the two
    // share one column. The headings sit at y 46, above both at y 59.
    void layoutOfTheClientArea()
    {
        MainWindowRun run;
        QWidget* client = run.main->centralWidget();
        QCOMPARE(client->size(), QSize(459, 377));
        QCOMPARE(run.main->titleList()->geometry(), QRect(0, 59, 217, 319));
        QCOMPARE(run.main->detailPanel()->geometry(), QRect(216, 59, 243, 318));
        QCOMPARE(run.main->findChild<ShadowLabel*>("Label2")->text(),
                 QStringLiteral("・詳細データ"));
        QCOMPARE(run.main->findChild<ShadowLabel*>("Label2")->pos(), QPoint(217, 46));
        QCOMPARE(run.main->findChild<ShadowLabel*>("Label1")->pos(), QPoint(1, 46));
        // Each of the six detail boxes must exist and be read-only. QVERIFY2 passes the name, so a
        // failure says which box.
        for (const char* name : {"RegName1", "login1", "Password1", "URL1", "Mail1", "genre1"}) {
            QLineEdit* edit = run.field(name);
            QVERIFY2(edit && edit->isReadOnly(), name);
            // Out of the tab order.
            QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
        }
        // Panel2 to Panel5 are the four "Copy" push buttons, each 38x20.
        for (const char* name : {"Panel2", "Panel3", "Panel4", "Panel5"}) {
            auto* copy = run.main->findChild<QPushButton*>(name);
            QVERIFY2(copy, name);
            QCOMPARE(copy->text(), QStringLiteral("Copy"));
            QCOMPARE(copy->size(), QSize(38, 20));
        }
        // The clear password is held by the panel, in no widget.
        QVERIFY(!run.field("password0"));

        // The cover panel lies over the list and the detail panel while shown.
        run.main->show();
        run.main->coverPanel()->show();
        // By the geometry above, (100,200) lies in the list and (300,200) in the detail panel, so
        // the shown cover must be the topmost child at both points.
        for (const QPoint point : {QPoint(100, 200), QPoint(300, 200)})
            QCOMPARE(client->childAt(point), run.main->coverPanel());
        run.main->coverPanel()->hide();
        // Once the cover is hidden, the point still hits a widget of this window, but that widget
        // is not the cover.
        QCOMPARE(client->childAt(QPoint(300, 100))->window(), run.main);
        QVERIFY(client->childAt(QPoint(300, 100)) != run.main->coverPanel());
    }

    // A fresh window with the default sample entries has no selection, empty boxes, both date
    // labels hidden and the password masked.
    void startsEmptyAndMasked()
    {
        MainWindowRun run;
        QCOMPARE(run.main->selectedIndex(), -1);
        for (const char* name : {"RegName1", "login1", "Password1", "URL1", "Mail1", "genre1"})
            QVERIFY2(run.field(name)->text().isEmpty(), name);
        // isVisibleTo is used because this window is never shown, so isVisible would be false
        // whatever the label's own state.
        QVERIFY(!run.main->findChild<ShadowLabel*>("Regday1")->isVisibleTo(run.main));
        QVERIFY(!run.main->findChild<ShadowLabel*>("RefDay1")->isVisibleTo(run.main));
        QCOMPARE(run.field("Password1")->echoMode(), QLineEdit::Password);
    }

    // Sample row 0 has a change date and row 1 has none. An empty refDay means RefDay1 must stay
    // hidden.
    void showsTheSelectedEntry_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("refDay");
        QTest::newRow("changed entry shows both dates") << 0 << "サンプル銀行"
                                                        << "2024/03/06";
        QTest::newRow("never changed entry hides RefDay") << 1 << "Mail Box"
                                                          << "";
    }
    void showsTheSelectedEntry()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, refDay);
        MainWindowRun run;
        // QVERIFY stops the row early if the window cannot be shown with the list focused, before
        // any click is sent.
        QVERIFY(run.showWithListFocus());
        run.clickTitle(row);
        QCOMPARE(run.main->selectedIndex(), row);
        // The expected values come from parsing the same sample line, decoded from CP932. Only the
        // title and refDay come from the data table.
        const Entry entry = parseEntryLine(sampleEntries()[row]);
        QCOMPARE(run.field("RegName1")->text(), title);
        QCOMPARE(run.field("login1")->text(), cp932::decode(entry.login));
        QCOMPARE(run.main->detailPanel()->shownPassword(), cp932::decode(entry.password));
        QCOMPARE(run.field("Password1")->text(), cp932::decode(entry.password));
        // entry.password is the encoded byte string, so an ASCII password such as s3cret gives six
        // stars.
        QCOMPARE(run.field("Password1")->displayText(),
                 QString(entry.password.size(), QLatin1Char('*')));
        QCOMPARE(run.field("URL1")->text(), cp932::decode(entry.url));
        QCOMPARE(run.field("Mail1")->text(), cp932::decode(entry.mail));
        QCOMPARE(run.field("genre1")->text(), cp932::decode(entry.genre));
        auto* regDay = run.main->findChild<ShadowLabel*>("Regday1");
        auto* refDayLabel = run.main->findChild<ShadowLabel*>("RefDay1");
        QCOMPARE(regDay->text(), cp932::decode(entry.regDay));
        // isVisible is meaningful here because showWithListFocus showed the window.
        QVERIFY(regDay->isVisible());
        // RefDay1 must be visible exactly when the row expects a change date.
        QCOMPARE(refDayLabel->isVisible(), !refDay.isEmpty());
        if (!refDay.isEmpty())
            QCOMPARE(refDayLabel->text(), refDay);

        // Showing puts the password on the clipboard, marked secret, silently.
        QCOMPARE(run.fakes().clipboard.text(), cp932::decode(entry.password));
        QCOMPARE(run.fakes().clipboard.lastContent(), platform::Clipboard::Content::Secret);
        // No sound may be recorded, so copying on show stays silent.
        QVERIFY(run.fakes().sound.played.isEmpty());

        // Clearing empties every box and hides both date rows.
        run.main->clearDetail();
        for (const char* name : {"RegName1", "login1", "Password1", "URL1", "Mail1", "genre1"})
            QVERIFY2(run.field(name)->text().isEmpty(), name);
        QVERIFY(run.main->detailPanel()->shownPassword().isEmpty());
        QVERIFY(!regDay->isVisible());
        QVERIFY(!refDayLabel->isVisible());
    }

    // Each shown date is drawn whole, and both share the foot line, whatever
    // was shown before.
    void datesShowWholeOnOneLine_data()
    {
        // Each row lists the titles clicked in turn. The two-step rows check the layout after
        // RefDay1 appears or disappears following another entry.
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("both dates") << QList<int>{0};
        QTest::newRow("RegDay alone") << QList<int>{1};
        QTest::newRow("RegDay alone after both") << QList<int>{0, 1};
        QTest::newRow("both after RegDay alone") << QList<int>{1, 0};
    }
    void datesShowWholeOnOneLine()
    {
        QFETCH(QList<int>, rows);
        MainWindowRun run;
        QVERIFY(run.showWithListFocus());
        for (int row : rows)
            run.clickTitle(row);
        // Pending LayoutRequest events are delivered first, so the geometry reflects the last
        // click before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* panel = run.main->detailPanel();
        const QRect inside = panel->contentsRect();
        // line holds the y of the first visible date. It stays -1 only if neither date is visible,
        // which the last check rejects.
        int line = -1;
        for (const char* name : {"Regday1", "RefDay1"}) {
            auto* date = panel->findChild<ShadowLabel*>(name);
            if (!date->isVisibleTo(panel))
                continue;
            // A width at least the size hint means the date text is not cut off.
            QVERIFY2(date->width() >= date->sizeHint().width(), name);
            // Both labels are mapped into the panel's coordinates, so they compare on one line
            // whatever widgets they are nested in.
            const QRect placed(date->mapTo(panel, QPoint()), date->size());
            QVERIFY2(inside.contains(placed), name);
            QVERIFY2(line == -1 || placed.y() == line, name);
            line = placed.y();
        }
        QVERIFY(line != -1);
    }

    void maskedPasswordIsNotReadableByAccessibilityClients()
    {
        MainWindowRun run;
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        QCOMPARE(run.field("Password1")->echoMode(), QLineEdit::Password);
        // Collects every text the accessibility interfaces of the window expose after entry 0 is
        // shown.
        const QStringList texts = accessibleTexts(run.main);
        // The walk reaches the detail panel's boxes.
        QVERIFY(texts.contains(QStringLiteral("サンプル銀行")));
        QVERIFY(texts.contains(QStringLiteral("yamada")));
        for (const QString& text : texts)
            QVERIFY2(!text.contains(QStringLiteral("s3cret")), qPrintable(text));
    }

    // End moves to the last of the two sample titles, index 1. The detail must follow key moves
    // just as it follows clicks.
    void keyboardSelectionShowsTheEntry()
    {
        MainWindowRun run;
        QVERIFY(run.showWithListFocus());
        QTest::keyClick(run.main->titleList(), Qt::Key_End);
        QCOMPARE(run.main->selectedIndex(), 1);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("Mail Box"));
        // Home goes back to the first title.
        QTest::keyClick(run.main->titleList(), Qt::Key_Home);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("サンプル銀行"));
        // After Home, entry 0's password is on the clipboard, so keyboard selection copies just as
        // a click does.
        QCOMPARE(run.fakes().clipboard.text(), QStringLiteral("s3cret"));
    }

    // With copyPasswordOnShow off the entry is still shown, but the clipboard fake records no
    // write at all.
    void clipboardUntouchedWithoutCopyOnShow()
    {
        MainWindowRun run;
        run.changeOptions([](Options& o) { o.copyPasswordOnShow = false; });
        run.showEntry(0);
        QCOMPARE(run.field("RegName1")->text(), QStringLiteral("サンプル銀行"));
        QCOMPARE(run.fakes().clipboard.setCount(), 0);
    }

    // A single entry line with an empty third field, the password: showing it must leave the
    // clipboard unwritten.
    void emptyPasswordIsNotCopiedOnShow()
    {
        MainWindowRun run({"NoPass,who,,,,,2024/01/01,"});
        run.showEntry(0);
        QCOMPARE(run.fakes().clipboard.setCount(), 0);
    }

    // Switching the option on unmasks the box. Switching it off later does not mask it again, so
    // entry 1 still shows pw-bob in clear.
    void showPasswordInMainUnmasksButNeverMasks()
    {
        MainWindowRun run;
        run.changeOptions([](Options& o) { o.showPasswordInMain = true; });
        run.showEntry(0);
        QCOMPARE(run.field("Password1")->displayText(), QStringLiteral("s3cret"));
        run.changeOptions([](Options& o) { o.showPasswordInMain = false; });
        run.showEntry(1);
        QCOMPARE(run.field("Password1")->displayText(), QStringLiteral("pw-bob"));
    }

    // The counter is built from the number of loaded entries: 2 for the default sample, 0 for an
    // empty list.
    void counterShowsTheNumberOfEntries()
    {
        MainWindowRun two;
        QCOMPARE(two.main->findChild<ShadowLabel*>("Label1")->text(),
                 QStringLiteral("・登録件数 >> 2 件"));
        MainWindowRun none(QList<QByteArray>{});
        QCOMPARE(none.main->findChild<ShadowLabel*>("Label1")->text(),
                 QStringLiteral("・登録件数 >> 0 件"));
    }

    // Choices 0 to 3 are cast to DoubleClickAction: change, delete, jump and nothing. Each is
    // tried by double click and by Enter, giving eight rows named through addRow's format.
    void doubleClickAndEnterRunTheChosenAction_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("command");
        for (const bool byEnter : {false, true}) {
            const char* way = byEnter ? "Enter" : "double click";
            QTest::addRow("0 change, %s", way) << 0 << byEnter << "change1";
            QTest::addRow("1 delete, %s", way) << 1 << byEnter << "Delete1";
            QTest::addRow("2 jump, %s", way) << 2 << byEnter << "suite1";
            QTest::addRow("3 nothing, %s", way) << 3 << byEnter << "";
        }
    }
    void doubleClickAndEnterRunTheChosenAction()
    {
        QFETCH(int, choice);
        QFETCH(bool, byEnter);
        QFETCH(QString, command);
        MainWindowRun run;
        // Turning confirmations off lets delete and jump act without a dialog to answer.
        run.changeOptions([choice](Options& o) {
            o.doubleClickAction = static_cast<DoubleClickAction>(choice);
            o.confirmActions = false;
        });
        QVERIFY(run.showWithListFocus());
        QMap<QString, std::shared_ptr<QSignalSpy>> spies;
        // Only the three commands a choice can map to are spied. For choice 3 all three must stay
        // at 0.
        for (const char* name : {"change1", "Delete1", "suite1"})
            spies.insert(name,
                         std::make_shared<QSignalSpy>(run.main->action(name), &QAction::triggered));
        if (byEnter) {
            run.clickTitle(0);
            QTest::keyClick(run.main->titleList(), Qt::Key_Return);
        } else {
            // A double click starts with a click (QTest sends only the second press).
            run.clickTitle(0);
            QTest::mouseDClick(run.main->titleList()->viewport(), Qt::LeftButton, {},
                               run.titlePoint(0));
        }
        for (auto spy = spies.cbegin(); spy != spies.cend(); ++spy)
            QCOMPARE(qMakePair(spy.key(), int(spy.value()->count())),
                     qMakePair(spy.key(), spy.key() == command ? 1 : 0));
        // The commands really acted on the double-clicked entry.
        QCOMPARE(run.windows().vault.entries().size(), command == "Delete1" ? 1 : 2);
        // Only the jump opens the shell, and it opens entry 0's URL.
        QCOMPARE(run.fakes().shell.opened,
                 command == "suite1" ? QStringList{"http://www.example.com"} : QStringList{});
    }

    // Checks that F1 shows the password for flashMillis, here 500 ms, and then masks it again.
    void f1ShowsThePasswordForFlashMillis()
    {
        MainWindowRun run;
        run.changeOptions([](Options& o) {
            o.flashPasswordOnF1 = true;
            o.flashMillis = 500;
        });
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        QLineEdit* password = run.field("Password1");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Started just before the first F1, so the row can tell whether the machine fell too far
        // behind.
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QTest::keyRelease(run.main->titleList(), Qt::Key_F1);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QVERIFY(run.main->passwordFlashTimer().isActive());
        QCOMPARE(run.main->passwordFlashTimer().interval(), 500);

        // A second F1 while the password shows does not prolong the display.
        QTest::qWait(300);
        // By 450 of 500 ms the display may already be ending. A second press would then land after
        // masking and prove nothing, so the row is skipped rather than failed.
        if (sinceFirst.elapsed() > 450)
            QSKIP("the machine was too busy to press F1 again within the display");
        QTest::keyRelease(run.main->titleList(), Qt::Key_F1);
        // About 200 ms should remain after some 300 ms of a 500 ms timer. A restart would leave
        // close to 500, so the bound of 400 separates the two cases.
        QVERIFY2(run.main->passwordFlashTimer().remainingTime() <
                     400, // a restart would leave about 500
                 qPrintable(QString::number(run.main->passwordFlashTimer().remainingTime())));
        // Masking must return within 2 s, and the timer must then be stopped.
        QTRY_COMPARE_WITH_TIMEOUT(password->echoMode(), QLineEdit::Password, 2000);
        QVERIFY(!run.main->passwordFlashTimer().isActive());
    }

    // F1 pressed in the URL box still unmasks the password, so the key is handled for the whole
    // window and not only by the list.
    void f1FromAnyControlOfTheWindow()
    {
        MainWindowRun run;
        run.changeOptions([](Options& o) { o.flashPasswordOnF1 = true; });
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        run.field("URL1")->setFocus();
        QTest::keyRelease(run.field("URL1"), Qt::Key_F1);
        QCOMPARE(run.field("Password1")->echoMode(), QLineEdit::Normal);
    }

    // Without changeOptions the flash option keeps its default, and F1 neither unmasks the box nor
    // starts the timer.
    void f1DoesNothingWhenSwitchedOff()
    {
        MainWindowRun run;
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        QTest::keyRelease(run.main->titleList(), Qt::Key_F1);
        QCOMPARE(run.field("Password1")->echoMode(), QLineEdit::Password);
        QVERIFY(!run.main->passwordFlashTimer().isActive());
    }

    // With showPasswordInMain on, the first timeout leaves the box in Normal mode and the timer
    // still active.
    void flashTimerKeepsRunningWhilePasswordsShow()
    {
        MainWindowRun run;
        run.changeOptions([](Options& o) {
            o.flashPasswordOnF1 = true;
            o.showPasswordInMain = true;
            o.flashMillis = 100;
        });
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        QTest::keyRelease(run.main->titleList(), Qt::Key_F1);
        // The spy is attached after F1, so it counts only the timeouts that follow this press.
        QSignalSpy ticks(&run.main->passwordFlashTimer(), &QTimer::timeout);
        QVERIFY(ticks.wait(2000));
        QCOMPARE(run.field("Password1")->echoMode(), QLineEdit::Normal);
        QVERIFY(run.main->passwordFlashTimer().isActive());
    }

    // A flashMillis of 0 must still give a positive interval, so a timer ends the display and
    // masking returns.
    void zeroFlashMillisStillMasksAgain()
    {
        MainWindowRun run;
        run.changeOptions([](Options& o) {
            o.flashPasswordOnF1 = true;
            o.flashMillis = 0;
        });
        QVERIFY(run.showWithListFocus());
        run.clickTitle(0);
        QTest::keyRelease(run.main->titleList(), Qt::Key_F1);
        QCOMPARE(run.field("Password1")->echoMode(), QLineEdit::Normal);
        QVERIFY(run.main->passwordFlashTimer().interval() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(run.field("Password1")->echoMode(), QLineEdit::Password, 2000);
        QVERIFY(!run.main->passwordFlashTimer().isActive());
    }
};

// QTEST_MAIN supplies main(), which runs every private slot. The moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestMainEntryView)
#include "test_main_entry_view.moc"
