// The predecessor import window: both ways of opening it, the checks of the
// path, add and replace mode, duplicates and the records it cannot carry.
#include "fixtures.h"

#include "store/text/cp932.h"
#include "ui/import/success_form.h"
#include "ui/main/main_form.h"
#include "ui/password/setpass_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {
// The closing message each completed import shows last; tests compare it with the last text the
// fake dialogs recorded.
const QString finished = QStringLiteral("message: 処理は終了しました。");

// Gathers the raw stored line of every entry in list order, so one comparison checks titles, every
// field and the separators together.
QByteArrayList lines(const EntryStore& store)
{
    QByteArrayList all;
    for (const auto& item : store.items())
        all.append(item.line);
    return all;
}

// A started later run (no login) with `entries` in the list and the import
// opened from the menu with `file` chosen.
struct ImportRun {
    // Order matters: all files are written before ProgramRun starts so the run reads them, and the
    // chooser's answer is queued before the choose button is clicked, because that click takes the
    // queued text. The data text is a fixed ",,," row and an empty line, then one CRLF-ended line
    // per entry, e.g. {"a,,,,,,,"} gives ",,,\r\n\r\na,,,,,,,\r\n".
    ImportRun(const QByteArrayList& entries, const QByteArray& datFile)
    {
        QByteArray text = ",,,\r\n\r\n";
        for (const QByteArray& line : entries)
            text += line + "\r\n";
        folder.writeDataText(text);
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.write(QStringLiteral("old/data.dat"), datFile);
        run = std::make_unique<ProgramRun>(folder);
        // Triggering the "success1" menu action is what opens the import window here; success()
        // refers to that window.
        main().action(QStringLiteral("success1"))->trigger();
        run->fakes.dialogs.queueText(folder.file(QStringLiteral("old/data.dat")));
        success()->chooseButton()->click();
    }
    TMainForm& main() { return *run->windows().mainForm; }
    Tsuccess* success() { return run->windows().success; }
    // Clicks each radio button whose text equals the UTF-8 caption; if none matches, the version
    // choice stays as it was.
    void chooseVersion(const char* caption)
    {
        for (auto* button : success()->findChildren<QRadioButton*>()) {
            if (button->text() == QString::fromUtf8(caption))
                button->click();
        }
    }
    void ok() { success()->okButton()->click(); }

    // Declared before run, so run is destroyed first and folder still exists while the program
    // shuts down.
    WorkFolder folder;
    std::unique_ptr<ProgramRun> run;
};

} // namespace

class TestSuccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void menuOpensOverTheDisabledMainWindowWithAddTicked()
    {
        ImportRun import({"a,,,,,,,"}, "");
        TMainForm& main = import.main();
        Vault& vault = import.run->windows().vault;
        Tsuccess* success = import.success();
        QVERIFY(success->isVisible());
        QVERIFY(!main.isEnabled());
        // The window has a fixed 358 x 161 size and is centred on the main window: x = main.x +
        // (main.width - 358) / 2, e.g. a main window at x 100 and 800 wide puts it at 100 + 221 =
        // 321.
        QCOMPARE(success->size(), QSize(358, 161));
        QCOMPARE(success->pos(),
                 QPoint(main.x() + (main.width() - 358) / 2, main.y() + (main.height() - 161) / 2));
        auto* add = success->addToListBox();
        QVERIFY(add->isChecked());
        QVERIFY(add->isVisibleTo(success));
        QCOMPARE(success->pathEdit()->text(), import.folder.file(QStringLiteral("old/data.dat")));
        QVERIFY(success->pathEdit()->isReadOnly());
        // The chooser was opened exactly once, by the constructor's click, with this title and
        // this single file filter.
        QCOMPARE(import.run->fakes.dialogs.shown(),
                 QStringList{QStringLiteral("open: 「data.dat」を開く")});
        QCOMPARE(import.run->fakes.dialogs.fileFilters(),
                 QStringList{QStringLiteral("data.datファイル|data.dat")});
        QCOMPARE(success->windowTitle(), QStringLiteral("前バージョンからの引き続き"));

        // Leaving by Cancel imports nothing and gives the main window back.
        add->setChecked(false);
        success->cancelButton()->click();
        QVERIFY(!success->isVisible());
        QVERIFY(main.isEnabled());
        QVERIFY(main.coverPanel()->isHidden());
        QCOMPARE(lines(vault.entries()), QByteArrayList{"a,,,,,,,"});
        // The menu ticks the add box again.
        main.action(QStringLiteral("success1"))->trigger();
        QVERIFY(add->isChecked());
    }

    void chooserCancelledKeepsThePath()
    {
        // Queueing an empty text stands for cancelling the file chooser.
        ImportRun import({}, "");
        import.run->fakes.dialogs.queueText(QString());
        import.success()->chooseButton()->click();
        QCOMPARE(import.success()->pathEdit()->text(),
                 import.folder.file(QStringLiteral("old/data.dat")));
    }

    void pathChecks()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Tsuccess* success = run.windows().success;
        // Opened directly rather than from the menu and with no file chosen, so the first OK finds
        // an empty path and asks for one; the second OK, after choosing a path that does not
        // exist, names that path.
        main.inheritFromPredecessor();
        success->okButton()->click();
        const QString missing = folder.file(QStringLiteral("nowhere/data.dat"));
        run.fakes.dialogs.queueText(missing);
        success->chooseButton()->click();
        success->okButton()->click();
        QCOMPARE(run.fakes.dialogs.shown(),
                 (QStringList{QStringLiteral("message: 「data.dat」のあるパスを指定して下さい。"),
                              QStringLiteral("open: 「data.dat」を開く"),
                              QStringLiteral("message: 『%1』は存在しません。").arg(missing)}));
        // The window stays open over the disabled main window.
        QVERIFY(success->isVisible());
        // Neither failed check closes the window or gives the main window back.
        QVERIFY(!main.isEnabled());
    }

    void addModeAppendsNewTitlesInFileOrder()
    {
        // Each ver1.50 record is five lines: title, URL, login, password, mail. Stored lines put
        // them as title, login, password, URL, mail, an empty genre, the import date and an empty
        // last field. A "*" line empties login, URL and mail, but the password "*" is stored as it
        // is, as the Shop record shows.
        ImportRun import({"Old,l,p,u,m,g,2001/01/01,2002/02/02"},
                         "Bank\r\nhttp://bank\r\nme\r\nsecret\r\nme@bank\r\n"
                         "Shop\r\n*\r\n*\r\n*\r\n*\r\n");
        import.ok();
        QCOMPARE(lines(import.run->vault().entries()),
                 (QByteArrayList{"Old,l,p,u,m,g,2001/01/01,2002/02/02",
                                 "Bank,me,secret,http://bank,me@bank,,2024/03/05,",
                                 "Shop,,*,,,,2024/03/05,"}));
        QCOMPARE(import.run->vault().entries().title(2), QByteArray("Shop"));
        QCOMPARE(import.run->fakes.dialogs.shown().last(), finished);
        QVERIFY(!import.success()->isVisible());
        QVERIFY(import.main().isEnabled());
        QVERIFY(import.main().coverPanel()->isHidden());
        // The counter covers the kept entry plus the two imported ones: 1 + 2 = 3.
        QCOMPARE(import.main().counterText(), QStringLiteral("・登録件数 >> 3 件"));
    }

    void olderVersionHasNoMail()
    {
        // The older layout has four lines per record, title, URL, login and password, with no mail
        // line; "*" in B's URL line again gives an empty URL.
        ImportRun import({}, "A\r\nu\r\nl\r\np\r\nB\r\n*\r\nl2\r\np2\r\n");
        import.chooseVersion("～ver1.48");
        import.ok();
        QCOMPARE(lines(import.run->vault().entries()),
                 (QByteArrayList{"A,l,p,u,,,2024/03/05,", "B,l2,p2,,,,2024/03/05,"}));
    }

    void duplicateTitlesSkippedIgnoringCase()
    {
        // "ｂａｎｋ" (full-width) folds like "bank"'s full-width form only; the
        // ASCII "BANK" repeats the listed "bank"; "Mail" repeats an earlier
        // record of the same file.
        const QByteArray file = "BANK\r\n*\r\n*\r\nx\r\n*\r\n"
                                "Mail\r\n*\r\n*\r\n1\r\n*\r\n"
                                "mAIL\r\n*\r\n*\r\n2\r\n*\r\n" +
                                sjis("ＢＡＮＫ") + "\r\n*\r\n*\r\n3\r\n*\r\n" + sjis("ｶﾅ") +
                                "\r\n*\r\n*\r\n4\r\n*\r\n";
        // Outcome traced: "BANK" matches the listed "bank" and is skipped, "Mail" is taken, "mAIL"
        // matches that earlier "Mail" and is skipped, the full-width upper-case title matches the
        // listed full-width lower-case one and is skipped, and the half-width kana title is taken.
        ImportRun import({"bank,,,,,,,", sjis("ｂａｎｋ") + ",,,,,,,", sjis("カナ") + ",,,,,,,"},
                         file);
        import.ok();
        // Half-width and full-width kana are different titles.
        QCOMPARE(
            lines(import.run->vault().entries()),
            (QByteArrayList{"bank,,,,,,,", sjis("ｂａｎｋ") + ",,,,,,,", sjis("カナ") + ",,,,,,,",
                            "Mail,,1,,,,2024/03/05,", sjis("ｶﾅ") + ",,4,,,,2024/03/05,"}));
        QCOMPARE(import.run->fakes.dialogs.shown().last(), finished);
    }

    // Titles are compared as whole texts here: a blank at an end makes another
    // title, as in the entry editor.
    void blanksAtTheEndsMakeAnotherTitle()
    {
        // A leading space and a trailing tab each keep the title from matching "bank", so both
        // records are added after it.
        ImportRun import({"bank,,,,,,,"}, " BANK\r\n*\r\n*\r\n1\r\n*\r\n"
                                          "bank\t\r\n*\r\n*\r\n2\r\n*\r\n");
        import.ok();
        QCOMPARE(
            lines(import.run->vault().entries()),
            (QByteArrayList{"bank,,,,,,,", " BANK,,1,,,,2024/03/05,", "bank\t,,2,,,,2024/03/05,"}));
        QCOMPARE(import.run->fakes.dialogs.shown().last(), finished);
    }

    void replaceModeWithoutARecordKeepsTheList()
    {
        // Three lines are fewer than one five-line record, so nothing can be taken; replace mode
        // then leaves the list and counter as they were.
        ImportRun import({"a,,,,,,,", "b,,,,,,,"}, "only\r\nthree\r\nlines\r\n");
        import.success()->addToListBox()->setChecked(false);
        import.ok();
        QCOMPARE(lines(import.run->vault().entries()), (QByteArrayList{"a,,,,,,,", "b,,,,,,,"}));
        QCOMPARE(import.main().counterText(), QStringLiteral("・登録件数 >> 2 件"));
        // mid(1) skips the chooser entry from the constructor; the "nothing to take" message comes
        // before the usual closing message.
        QCOMPARE(import.run->fakes.dialogs.shown().mid(1),
                 (QStringList{QStringLiteral("message: 引き継げるデータが1件もありませんでした。"
                                             "リストは変更していません。"),
                              finished}));
        QVERIFY(!import.success()->isVisible());
    }

    void replaceModeKeepsAListedTitleOnlyOnce()
    {
        // In replace mode the listed "Same" gives way to the imported record instead of appearing
        // twice.
        ImportRun import({"Same,,,,,,,"}, "Same\r\n*\r\n*\r\nnew\r\n*\r\n");
        import.success()->addToListBox()->setChecked(false);
        import.ok();
        QCOMPARE(lines(import.run->vault().entries()), QByteArrayList{"Same,,new,,,,2024/03/05,"});
    }

    void recordsWithACommaAreLeftOutAndNamed()
    {
        // Comma has a comma in its password, A,B one in its title, and Lead has a stray byte in
        // its login line; all three are left out.
        ImportRun import({}, "Good\r\n*\r\n*\r\npw\r\n*\r\n"
                             "Comma\r\n*\r\n*\r\np,w\r\n*\r\n"
                             "A,B\r\n*\r\n*\r\npw\r\n*\r\n"
                             "Lead\r\n*\r\nx\x81\r\npw\r\n*\r\n"
                             "Comma\r\n*\r\n*\r\nclean\r\n*\r\n");
        import.ok();
        // The later clean record of a left-out title is taken.
        QCOMPARE(lines(import.run->vault().entries()),
                 (QByteArrayList{"Good,,pw,,,,2024/03/05,", "Comma,,clean,,,,2024/03/05,"}));
        // The left-out titles are named in one message, one per line in file order, and each is
        // named once although Comma occurs twice.
        QCOMPARE(import.run->fakes.dialogs.shown().mid(1),
                 (QStringList{QStringLiteral("message: 次のデータは項目にカンマ（,）などリストに"
                                             "登録できない文字を含むため、引き継ぎませんでした。\n"
                                             "Comma\nA,B\nLead"),
                              finished}));
    }

    void bytesThatAreNotShiftJisAreKept()
    {
        const QByteArray odd = "\xFF\xA0x";
        // The same bytes serve as title and password and come back unchanged in the stored line.
        ImportRun import({}, odd + "\r\n*\r\n*\r\n" + odd + "\r\n*\r\n");
        import.ok();
        QCOMPARE(lines(import.run->vault().entries()),
                 QByteArrayList{odd + ",," + odd + ",,,,2024/03/05,"});
    }

    void firstRunHandsOverWithTheAddBoxHidden()
    {
        // No task file is written, so the program starts at the password-setting window; ticking
        // its predecessor box and pressing OK opens the import window instead of the menu doing
        // it.
        WorkFolder folder;
        folder.write(QStringLiteral("old/data.dat"), "T\r\n*\r\n*\r\npw\r\n*\r\n");
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        w.setpass->predecessorBox()->setChecked(true);
        w.setpass->okButton()->click();
        QVERIFY(!w.setpass->isVisible());
        QVERIFY(w.success->isVisible());
        QVERIFY(!w.mainForm->isEnabled());
        auto* add = w.success->addToListBox();
        // In this hand-over the add box is both hidden and unticked, so the add choice is not
        // offered.
        QVERIFY(!add->isVisibleTo(w.success));
        QVERIFY(!add->isChecked());
        QCOMPARE(w.success->pos(), QPoint(w.mainForm->x() + (w.mainForm->width() - 358) / 2,
                                          w.mainForm->y() + (w.mainForm->height() - 161) / 2));

        // Unlike the menu path, nothing opens the chooser here, so the test queues the answer and
        // clicks choose itself.
        run.fakes.dialogs.queueText(folder.file(QStringLiteral("old/data.dat")));
        w.success->chooseButton()->click();
        w.success->okButton()->click();
        QCOMPARE(lines(w.vault.entries()), QByteArrayList{"T,,pw,,,,2024/03/05,"});
        // A finished import releases the main window here too.
        QVERIFY(w.mainForm->isEnabled());
        QVERIFY(w.mainForm->coverPanel()->isHidden());
    }

    void controls()
    {
        WorkFolder folder;
        ProgramRun run(folder);
        const Tsuccess* window = run.windows().success;
        const QList<QAbstractButton*> versions = window->versionGroup()->buttons();
        // The first version button's parent stands for the radio group, so the group's name and
        // caption appear in the list between the choose button and the version buttons.
        QList<const QWidget*> controls{window, window->pathEdit(), window->chooseButton(),
                                       versions.first()->parentWidget()};
        for (const QAbstractButton* version : versions)
            controls.append(version);
        controls << window->addToListBox() << window->okButton() << window->cancelButton()
                 << window->helpButton();
        QCOMPARE(namesAndCaptions(controls),
                 (QStringList{QStringLiteral("success 前バージョンからの引き続き"),
                              QStringLiteral("Edit1"), QStringLiteral("SpeedButton1"),
                              QStringLiteral("RadioGroup1"), QStringLiteral("～ver1.48"),
                              QStringLiteral("ver1.50"),
                              QStringLiteral("CheckBox1 既存のリストに追加して登録する"),
                              QStringLiteral("Button1 OK"), QStringLiteral("Button2 Cancel"),
                              QStringLiteral("Button3 Help")}));
    }

    void helpAsksForTopicTwo()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("tvlx.hlp"), "<html></html>");
        ProgramRun run(folder);
        run.windows().success->helpButton()->click();
        // The help request carries topic 2 and the full path of the help file written into the
        // folder.
        QCOMPARE(run.fakes.help.requests,
                 QStringList{QStringLiteral("topic 2 ") + folder.file(QStringLiteral("tvlx.hlp"))});
    }
};

QTEST_MAIN(TestSuccess)
#include "test_success.moc"
