// The main window's import from and export for other programs, and the
// mapping window for files of unknown layout, through the real menu, keys and
// widgets with the fake dialogs.
#include "../main/main_window_fixture.h"

#include "store/files/whole_file.h"
#include "ui/exchange/column_map_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <ctime>

namespace {

// Text the dialogs log for the file chooser that every import opens with; each dialog is logged as
// its kind, a colon and its text, and shown() returns these in the order they came up.
const QString openBox = QStringLiteral("open: 他のソフトから読み込み");
// Asked once a file with rows is chosen: Yes appends the file's entries to the current list, No
// rebuilds the list from the file alone, and Cancel ends the import with the list unchanged, as
// the tests below check case by case.
const QString addQuestion =
    QStringLiteral("confirmWithCancel: 現在のリストに追加しますか？\n"
                   "・はい→現在のリストに追加　　・いいえ→新規に作り直します");
// Asked before every export that has entries to write; a No ends the command before the save box
// appears, so no file is written (exportStopsWithoutWriting).
const QString clearTextQuestion = QStringLiteral(
    "confirm: 書き出すファイルには、すべてのパスワードが暗号化されずにそのまま書き込まれます。"
    "他のソフトに読み込ませた後は、ファイルを削除して下さい。書き出しますか？");
// Title of the save box an export shows; it only comes second, after clearTextQuestion is answered
// Yes.
const QString saveBox = QStringLiteral("save: 他のソフト向けに書き出し");

// Reads a file from the test data exchange folder in one piece; a missing file stops the whole
// test program with qFatal rather than failing one row, so every name passed here must exist in
// that folder.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TOVALUNE_TEST_DATA_DIR "/exchange/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// Stored line of each vault entry in list order, so a test can compare the whole list with
// sampleEntries() followed by exactly the lines an import should have appended.
QByteArrayList storeLines(const Vault& vault)
{
    QByteArrayList lines;
    for (const auto& item : vault.entries().items())
        lines.append(item.line);
    return lines;
}

// Finds the column mapping window among the top-level widgets; only a visible one counts, so a
// window that has been closed but not yet deleted is skipped, and null means none is open, which
// callers check with QVERIFY.
TColumnMap* mappingWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* map = qobject_cast<TColumnMap*>(widget); map && map->isVisible())
            return map;
    }
    return nullptr;
}

// Box of the 0-based column, found by the object name "Column" plus its number; past the last
// column it returns null, which is what stops the loop in choices().
QComboBox* choice(TColumnMap* map, int column)
{
    return map->findChild<QComboBox*>(QStringLiteral("Column%1").arg(column));
}

// Current text of each column's box from column 0 up to the first missing one; for the five-column
// Shift-JIS fixture it yields five texts.
QStringList choices(TColumnMap* map)
{
    QStringList texts;
    for (int column = 0; choice(map, column); ++column)
        texts << choice(map, column)->currentText();
    return texts;
}

// Clicks a mapping window button by object name: in these tests Button1 accepts the mapping and
// goes on to the import, Button2 cancels it.
void clickButton(TColumnMap* map, const char* name)
{
    QTest::mouseClick(map->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

// The Chrome file imported with the list as it was: three entries added.
const QByteArrayList chromeAdded{
    "example.com,taro@example.com,pass1,https://example.com/login,taro@example.com,,2024/03/05,",
    sjis("銀行サイト,yamada,p\"q\"r,https://bank.example.jp/,,,2024/03/05,"),
    "EXAMPLE.COM (jiro),jiro,pw2,https://example.com/other,,,2024/03/05,",
    "com.example.app,app-user,apw,android://Xy12@com.example.app/,,,2024/03/05,"};

const QString chromeSummary = QStringLiteral(
    "message: Chrome / Edge の形式として 4 件を読み込みました。\n"
    "・ログイン名がメールアドレスの 1 件は、メールアドレスにも入れました。\n"
    "・次の列は入れる項目がないため読み込みませんでした：note（1 件）\n"
    "・次の行は登録名が既にあるため、別の登録名で読み込みました。\n"
    "　7行目「EXAMPLE.COM」→「EXAMPLE.COM (jiro)」\n"
    "・次の行は登録できないため読み込みませんでした。\n"
    "　3行目「accounts.example.org」：パスワードに『,』（コンマ）か改行が含まれています。\n"
    "　6行目「emoji.example」：ログイン名に Shift-JIS にない文字「😀」が含まれています。");

} // namespace

// Each test builds its own MainWindowRun and queues the chooser texts and question answers before
// triggering a command, in the order the dialogs will come up; the list, the detail panel and the
// logged dialogs are then checked.
class TestExchangeCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sets the C library's zone for the whole run to nine hours east of UTC before any test reads
    // a time, so a time stored in UTC near midnight is shown on the date the expected lines give.
    void initTestCase()
    {
        // Nine hours east of UTC, where the fixtures' times fall on their dates.
        qputenv("TZ", "JST-9");
        // tzset makes the C library read the new TZ value; without it the zone already loaded
        // would stay in use for local time conversions.
        tzset();
    }
    // Qt Test calls cleanup after every test function and every data row, so the check runs once
    // per row rather than once per function.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // Ctrl+Alt+O on the shown main window opens the import; answering Yes to the question appends
    // the four Chrome entries, the last title in the list becomes com.example.app and the counter
    // reads six.
    void importByItsShortcutAddsToTheList()
    {
        MainWindowRun run;
        // The shortcut is sent to a shown window with the list focused; the test stops here if
        // that state is not reached.
        QVERIFY(run.showWithListFocus());
        run.folder.write(QStringLiteral("chrome.csv"), fixture("chrome.csv"));
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("chrome.csv")));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        QTest::keyClick(run.main, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);

        // Imported lines come after the sample entries, in the file's row order, with refused rows
        // left out and renamed titles in place.
        QCOMPARE(storeLines(run.windows().vault), sampleEntries() + chromeAdded);
        QCOMPARE(run.titles().last(), QStringLiteral("com.example.app"));
        QCOMPARE(run.main->counterText(), QStringLiteral("・登録件数 >> 6 件"));
        QCOMPARE(run.fakes().dialogs.shown(), (QStringList{openBox, addQuestion, chromeSummary}));
    }

    // Answering No replaces the list with the four Firefox rows; the entry shown by showEntry(0)
    // no longer exists, so its detail panel must be emptied.
    void replaceTakesOnlyTheFileAndClearsTheDetailPanel()
    {
        MainWindowRun run;
        run.showEntry(0);
        run.folder.write(QStringLiteral("firefox.csv"), fixture("firefox.csv"));
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("firefox.csv")));
        run.fakes().dialogs.queueAnswer(platform::Answer::No);
        // Fires the menu action named Import1, the same command the shortcut reaches.
        run.trigger("Import1");

        QCOMPARE(run.titles(),
                 (QStringList{QStringLiteral("www.example.com"), QStringLiteral("日本語.jp"),
                              QStringLiteral("auth.example.net"),
                              QStringLiteral("www.example.com (alice2)")}));
        // RegName1 was filled by showEntry(0) above; after the replace it holds nothing.
        QCOMPARE(run.field("RegName1")->text(), QString());
        QCOMPARE(run.main->counterText(), QStringLiteral("・登録件数 >> 4 件"));
        QCOMPARE(
            run.fakes().dialogs.shown().last(),
            QStringLiteral("message: Firefox の形式として 4 件を読み込みました。\n"
                           "・ログイン名がメールアドレスの 1 件は、メールアドレスにも入れました。\n"
                           "・次の列は入れる項目がないため読み込みませんでした：httpRealm（1 件）、"
                           "formActionOrigin（3 件）、guid（4 件）、timeLastUsed（4 件）\n"
                           "・次の行は登録名が既にあるため、別の登録名で読み込みました。\n"
                           "　5行目「www.example.com」→「www.example.com (alice2)」"));
    }

    // A Bitwarden export whose only item is a card: replacing with zero logins would empty the
    // list, so the list is kept and the summary says it is unchanged.
    void replaceWithNothingToImportKeepsTheList()
    {
        MainWindowRun run;
        run.folder.write(QStringLiteral("empty.csv"),
                         "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
                         "login_username,login_password,login_totp\n"
                         ",,card,Visa,,,0,,,,\n");
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("empty.csv")));
        run.fakes().dialogs.queueAnswer(platform::Answer::No);
        run.trigger("Import1");
        // The sample entries are still there although No, which means replace, was answered.
        QCOMPARE(storeLines(run.windows().vault), sampleEntries());
        QCOMPARE(
            run.fakes().dialogs.shown().last(),
            QStringLiteral("message: Bitwarden の形式として 0 件を読み込みました。"
                           "今のリストはそのままです。\n"
                           "・ログイン以外の項目（カード、メモなど）1 件は読み込みませんでした。"));
    }

    // Three ways an import ends before the list changes, each with every dialog it shows.
    void importStopsWithoutChange_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("chooseFile");
        QTest::addColumn<QStringList>("shown");
        // An empty chooser text stands for a cancelled file chooser, so only the open box is
        // logged and no answer is queued.
        QTest::newRow("file chooser cancelled") << QByteArray() << false << QStringList{openBox};
        QTest::newRow("question cancelled") << QByteArray("name,url,username,password\nx,u,l,p\n")
                                            << true << QStringList{openBox, addQuestion};
        // A file of one blank line has no rows, so the add-or-replace question is never asked and
        // only the message follows the open box.
        QTest::newRow("nothing in the file")
            << QByteArray("\r\n") << true
            << QStringList{openBox,
                           QStringLiteral("message: このファイルには読み込める行がありません。")};
    }
    void importStopsWithoutChange()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, chooseFile);
        QFETCH(QStringList, shown);
        MainWindowRun run;
        run.folder.write(QStringLiteral("in.csv"), file);
        run.fakes().dialogs.queueText(chooseFile ? run.folder.file(QStringLiteral("in.csv"))
                                                 : QString());
        // Only the row with a real CSV line reaches the question, so Cancel is queued for it alone
        // and the blank file leaves no answer unused.
        if (chooseFile && file.contains(','))
            run.fakes().dialogs.queueAnswer(platform::Answer::Cancel);
        run.trigger("Import1");
        QCOMPARE(storeLines(run.windows().vault), sampleEntries());
        QCOMPARE(run.fakes().dialogs.shown(), shown);
    }

    // The chosen path is never written, so reading its information fails after the open box.
    void importOfAFileThatIsGoneShowsTheError()
    {
        MainWindowRun run;
        const QString path = run.folder.file(QStringLiteral("gone.csv"));
        run.fakes().dialogs.queueText(path);
        run.trigger("Import1");
        // The error names the path with native separators, backslashes on Windows, followed by the
        // failure text.
        QCOMPARE(run.fakes().dialogs.shown(),
                 (QStringList{openBox, QStringLiteral("error: ") + QDir::toNativeSeparators(path) +
                                           QStringLiteral("の情報の取得に失敗しました。")}));
        QCOMPARE(storeLines(run.windows().vault), sampleEntries());
    }

    // A title made for another account ("Shop (carol)") is that account's
    // title in any letter case, as titles are compared: the same account
    // under it again is skipped, not added a second time.
    void sameAccountUnderItsMadeTitleInOtherCaseIsSkipped()
    {
        MainWindowRun run;
        run.folder.write(QStringLiteral("in.csv"),
                         "name,url,username,password\r\n"
                         "Shop,https://shop.example/,alice,p1\r\n"
                         "Shop,https://shop.example/,carol,p2\r\n"
                         "SHOP (CAROL),https://shop.example/,carol,p2\r\n");
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("in.csv")));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.trigger("Import1");
        // The third row's title equals the made title "Shop (carol)" once case is ignored and
        // holds the same login and password, so it is skipped; only two lines are added.
        const QByteArrayList added{"Shop,alice,p1,https://shop.example/,,,2024/03/05,",
                                   "Shop (carol),carol,p2,https://shop.example/,,,2024/03/05,"};
        QCOMPARE(storeLines(run.windows().vault), sampleEntries() + added);
        QCOMPARE(run.fakes().dialogs.shown().last(),
                 QStringLiteral("message: Chrome / Edge の形式として 2 件を読み込みました。\n"
                                "・次の行は登録名が既にあるため、別の登録名で読み込みました。\n"
                                "　3行目「Shop」→「Shop (carol)」\n"
                                "・次の行は同じ登録が既にあるため読み込みませんでした。\n"
                                "　4行目「SHOP (CAROL)」"));
    }

    // "MAIL BOX" with bob and pw-bob matches the sample entry "Mail Box" case-blind and is skipped
    // as the same account, while "mail box" with login l is a different account and is renamed.
    void importSkipsAccountsOfTheListAndRenamesOthers()
    {
        MainWindowRun run;
        run.folder.write(QStringLiteral("in.csv"),
                         "name,url,username,password\r\n"
                         "MAIL BOX,https://mail.example.org/,bob,pw-bob\r\n"
                         "mail box,u,l,p\r\n"
                         "new,u,l,p\r\n");
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("in.csv")));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.trigger("Import1");
        // Stored column order is title, login, password, URL, mail, genre, created, changed: the
        // file row "new,u,l,p" becomes "new,l,p,u,,,2024/03/05,".
        const QByteArrayList added{"mail box (l),l,p,u,,,2024/03/05,", "new,l,p,u,,,2024/03/05,"};
        QCOMPARE(storeLines(run.windows().vault), sampleEntries() + added);
        QCOMPARE(run.fakes().dialogs.shown().last(),
                 QStringLiteral("message: Chrome / Edge の形式として 2 件を読み込みました。\n"
                                "・次の行は登録名が既にあるため、別の登録名で読み込みました。\n"
                                "　3行目「mail box」→「mail box (l)」\n"
                                "・次の行は同じ登録が既にあるため読み込みませんでした。\n"
                                "　2行目「MAIL BOX」"));
    }

    // Twelve rows whose password is the quoted "a,b" are all refused for holding a comma; the
    // summary lists ten of them and counts the rest.
    void longListsAreCut()
    {
        MainWindowRun run;
        QByteArray file = "name,url,username,password\n";
        for (int index = 0; index < 12; ++index)
            file += "t" + QByteArray::number(index) + ",u,l,\"a,b\"\n";
        run.folder.write(QStringLiteral("in.csv"), file);
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("in.csv")));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.trigger("Import1");
        const QStringList lines = run.fakes().dialogs.shown().last().split(QLatin1Char('\n'));
        // Thirteen lines: the count line and the refused-rows heading, ten listed rows, and the
        // remainder line "ほか 2 件" for the other two.
        QCOMPARE(lines.size(), 2 + 10 + 1);
        QCOMPARE(
            lines[2],
            QStringLiteral("　2行目「t0」：パスワードに『,』（コンマ）か改行が含まれています。"));
        QCOMPARE(lines.last(), QStringLiteral("　ほか 2 件"));
    }

    // Fixtures of three recognised formats, each with the lines it should append and a summary
    // that names the format.
    void summaryNamesTheFormatItRecognised_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArrayList>("added");
        QTest::addColumn<QString>("summary");
        QTest::newRow("Proton Pass: times, vault, several addresses, other items")
            << "protonpass.csv"
            << QByteArrayList{"Mail,me,pw1,https://mail.example/,me@example.com,Personal,"
                              "2024/03/05,2024/03/07",
                              "Bank,taro,pw2,https://bank.example/,,Work,2023/11/15,2024/01/01"}
            << QStringLiteral(
                   "message: Proton Pass の形式として 2 件を読み込みました。\n"
                   "・次の列は入れる項目がないため読み込みませんでした：note（1 件）、totp（1 "
                   "件）\n"
                   "・次の行は URL が複数あるため、最初の URL を入れました。\n"
                   "　2行目「Mail」：ほかに https://m.example/\n"
                   "・ログイン以外の項目（カード、メモなど）3 件は読み込みませんでした。");
        // Keeper files have no header row, so its unread columns are named by 1-based place, 6列目
        // to 9列目, instead of by a column name.
        QTest::newRow("Keeper: the first row is an entry, columns named by place")
            << "keeper.csv"
            << QByteArrayList{"Twitter,me@example.com,tw-pass,https://"
                              "twitter.com,me@example.com,Personal,"
                              "2024/03/05,",
                              "GitLab,octo,gl-pass,https://gitlab.example.com/users/"
                              "sign_in,,Work,2024/03/05,",
                              "Router,admin,r-pass,http://192.168.0.1,,,2024/03/05,"}
            << QStringLiteral(
                   "message: Keeper の形式として 3 件を読み込みました。\n"
                   "・ログイン名がメールアドレスの 1 件は、メールアドレスにも入れました。\n"
                   "・次の列は入れる項目がないため読み込みませんでした：6列目（1 件）、"
                   "7列目（1 件）、8列目（1 件）、9列目（1 件）");
        QTest::newRow("1Password 7 for Mac: logins only, their times")
            << "onepassword7_mac.csv"
            << QByteArrayList{"Mail,taro,pw\"1,https://mail.example/,,,2017/10/31,2024/03/06",
                              sjis("銀行,yamada,b4nk,https://bank.example.jp/,,,2023/11/15,"
                                   "2024/01/01")}
            << QStringLiteral(
                   "message: 1Password 7 (Mac) の形式として 2 件を読み込みました。\n"
                   "・ログイン以外の項目（カード、メモなど）2 件は読み込みませんでした。");
    }
    // Every fixture is written as in.csv, so the format is recognised from the content and not
    // from the file name.
    void summaryNamesTheFormatItRecognised()
    {
        QFETCH(QString, file);
        QFETCH(QByteArrayList, added);
        QFETCH(QString, summary);
        MainWindowRun run;
        run.folder.write(QStringLiteral("in.csv"), fixture(qPrintable(file)));
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("in.csv")));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.trigger("Import1");
        QCOMPARE(storeLines(run.windows().vault), sampleEntries() + added);
        QCOMPARE(run.fakes().dialogs.shown().last(), summary);
    }

    // Twelve extra columns x1 to x12 with a value in the one row; the summary's last line names
    // the first ten and counts the other two columns.
    void atMostTenUnreadColumnsAreNamed()
    {
        MainWindowRun run;
        QByteArray header = "name,url,username,password";
        QByteArray row = "t,u,l,p";
        for (int column = 1; column <= 12; ++column) {
            header += ",x" + QByteArray::number(column);
            row += ",v";
        }
        run.folder.write(QStringLiteral("in.csv"), header + "\r\n" + row + "\r\n");
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("in.csv")));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.trigger("Import1");
        QCOMPARE(run.fakes().dialogs.shown().last().split(QLatin1Char('\n')).last(),
                 QStringLiteral("・次の列は入れる項目がないため読み込みませんでした：x1（1 件）、"
                                "x2（1 件）、x3（1 件）、x4（1 件）、x5（1 件）、x6（1 件）、"
                                "x7（1 件）、x8（1 件）、x9（1 件）、x10（1 件）、ほか 2 列"));
    }

    // A Shift-JIS file of no known layout opens the mapping window instead of importing; the main
    // window stays disabled while it is open, and the first three columns start guessed as title,
    // login and password.
    void unknownLayoutIsMappedInItsWindow()
    {
        MainWindowRun run;
        run.folder.write(QStringLiteral("other.csv"), fixture("unknown_sjis.csv"));
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("other.csv")));
        run.trigger("Import1");

        TColumnMap* map = mappingWindow();
        QVERIFY(map);
        QVERIFY(!run.main->isEnabled());
        QCOMPARE(map->windowTitle(), QStringLiteral("他のソフトから読み込み"));
        QCOMPARE(choices(map),
                 (QStringList{QStringLiteral("登録名"), QStringLiteral("ログイン名"),
                              QStringLiteral("パスワード"), QStringLiteral("（読み込まない）"),
                              QStringLiteral("（読み込まない）")}));
        // The first rows beneath the choices, line breaks marked, under the
        // file's own column names and line numbers.
        auto* grid = map->findChild<QTableWidget*>(QStringLiteral("Grid"));
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("作成"));
        QCOMPARE(grid->verticalHeaderItem(3)->text(), QStringLiteral("4行目"));
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("ゆうちょ"));
        QCOMPARE(grid->item(3, 2)->text(), QStringLiteral("p↵3"));

        // The last column's dates go to RegDay: End then Up on its box.
        QComboBox* created = choice(map, 4);
        created->setFocus();
        QTest::keyClick(created, Qt::Key_End);
        QTest::keyClick(created, Qt::Key_Up);
        QCOMPARE(created->currentText(), QStringLiteral("登録日"));

        // QPointer turns null once the window is deleted, so the end of the test can wait for that
        // deletion after the close.
        QPointer<TColumnMap> guard(map);
        // Yes is for the add-or-replace question that follows an accepted mapping, which appends
        // the rows.
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        clickButton(map, "Button1");
        QVERIFY(!map->isVisible());
        QVERIFY(run.main->isEnabled());
        const QByteArrayList added{sjis("ゆうちょ,u1,p1,,,,2024/01/02,"),
                                   sjis("表計算,u2,p2,,,,2024/02/03,")};
        QCOMPARE(storeLines(run.windows().vault), sampleEntries() + added);
        QCOMPARE(
            run.fakes().dialogs.shown(),
            (QStringList{
                openBox, addQuestion,
                QStringLiteral(
                    "message: 2 件を読み込みました。\n"
                    "・次の列は入れる項目がないため読み込みませんでした：メモ（1 件）\n"
                    "・次の行は登録できないため読み込みませんでした。\n"
                    "　4行目「改行あり」：パスワードに『,』（コンマ）か改行が含まれています。\n"
                    "　6行目「日付違い」：登録日にする日時が読めません。")}));
        // Deletion does not happen inside the click, so QTRY_VERIFY keeps running the event loop
        // until the pointer turns null or times out.
        QTRY_VERIFY(guard.isNull()); // the window is gone once closed
    }

    void fileWithoutHeaderRowIsMappedWithItsFirstRow()
    {
        MainWindowRun run;
        run.folder.write(QStringLiteral("noheader.csv"),
                         "https://shop.example/,taro,Secret-1,memo\r\n"
                         "https://bank.example/,hanako,Secret-2,\r\n");
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("noheader.csv")));
        run.trigger("Import1");
        TColumnMap* map = mappingWindow();
        QVERIFY(map);
        auto* firstRowIsData = map->findChild<QCheckBox*>(QStringLiteral("FirstRowIsData"));
        QVERIFY(firstRowIsData);
        QCOMPARE(firstRowIsData->text(), QStringLiteral("1行目もデータとして読み込む"));
        QVERIFY(firstRowIsData->isChecked());
        auto* grid = map->findChild<QTableWidget*>(QStringLiteral("Grid"));
        const auto columnNames = [&] {
            QStringList names;
            for (int column = 0; column < grid->columnCount(); ++column)
                names << grid->horizontalHeaderItem(column)->text();
            return names;
        };
        QCOMPARE(columnNames(), (QStringList{QStringLiteral("1列目"), QStringLiteral("2列目"),
                                             QStringLiteral("3列目"), QStringLiteral("4列目")}));
        QCOMPARE(grid->verticalHeaderItem(1)->text(), QStringLiteral("1行目"));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("Secret-1"));
        QCOMPARE(choices(map), QStringList(4, QStringLiteral("（読み込まない）")));

        // Unticked, the first row is the header row again.
        QTest::mouseClick(firstRowIsData, Qt::LeftButton, {},
                          QPoint(4, firstRowIsData->height() / 2));
        QVERIFY(!firstRowIsData->isChecked());
        QCOMPARE(columnNames()[2], QStringLiteral("Secret-1"));
        QCOMPARE(grid->verticalHeaderItem(1)->text(), QStringLiteral("2行目"));
        // Each box still fits its column after the new names and rows.
        for (int column = 0; column < grid->columnCount(); ++column)
            QVERIFY(grid->columnWidth(column) >= choice(map, column)->sizeHint().width());
        // Space on the focused check box ticks it again, back to every line read as data.
        QTest::keyClick(firstRowIsData, Qt::Key_Space);
        QVERIFY(firstRowIsData->isChecked());

        // URL, login and password: as many Downs from the top as their place.
        for (const auto& [column, downs] : {std::pair{0, 4}, std::pair{1, 2}, std::pair{2, 3}}) {
            QComboBox* box = choice(map, column);
            QTest::keyClick(box, Qt::Key_Home);
            for (int step = 0; step < downs; ++step)
                QTest::keyClick(box, Qt::Key_Down);
        }
        QCOMPARE(choices(map),
                 (QStringList{QStringLiteral("URL"), QStringLiteral("ログイン名"),
                              QStringLiteral("パスワード"), QStringLiteral("（読み込まない）")}));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        clickButton(map, "Button1");
        const QByteArrayList added{
            "shop.example,taro,Secret-1,https://shop.example/,,,2024/03/05,",
            "bank.example,hanako,Secret-2,https://bank.example/,,,2024/03/05,"};
        QCOMPARE(storeLines(run.windows().vault), sampleEntries() + added);
        QCOMPARE(
            run.fakes().dialogs.shown().last(),
            QStringLiteral("message: 2 件を読み込みました。\n"
                           "・次の列は入れる項目がないため読み込みませんでした：4列目（1 件）"));
    }

    // Mappings refused when Button1 is clicked: the window stays open, the main window stays
    // disabled and nothing is stored.
    void mappingIsCheckedBeforeImport_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("message");
        // Column 3 (メモ) is set to the field `downs` below "（読み込まない）".
        QTest::newRow("a field for two columns")
            << 3 << 2 << QStringLiteral("message: 「ログイン名」が２つ以上の列に選ばれています。");
        // With no Downs, Home sets column 0 back to not read, leaving no title column and no URL
        // column.
        QTest::newRow("neither title nor URL")
            << 0 << 0 << QStringLiteral("message: 登録名か URL にする列を選んで下さい。");
    }
    void mappingIsCheckedBeforeImport()
    {
        QFETCH(int, column);
        QFETCH(int, downs);
        QFETCH(QString, message);
        MainWindowRun run;
        run.folder.write(QStringLiteral("other.csv"), fixture("unknown_sjis.csv"));
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("other.csv")));
        run.trigger("Import1");
        TColumnMap* map = mappingWindow();
        QVERIFY(map);
        QComboBox* box = choice(map, column);
        QTest::keyClick(box, Qt::Key_Home);
        for (int step = 0; step < downs; ++step)
            QTest::keyClick(box, Qt::Key_Down);
        clickButton(map, "Button1");
        QCOMPARE(run.fakes().dialogs.shown(), (QStringList{openBox, message}));
        QVERIFY(map->isVisible());
        QVERIFY(!run.main->isEnabled());
        QCOMPARE(storeLines(run.windows().vault), sampleEntries());
        // Button2 cancels the window, so the test ends with no mapping window left open.
        clickButton(map, "Button2");
    }

    // Setting the password column to not read makes the import ask first; No returns to the window
    // and Yes goes on.
    void aChoiceWithoutPasswordsIsAskedAbout_data()
    {
        QTest::addColumn<platform::Answer>("answer");
        QTest::newRow("No: back to the choice") << platform::Answer::No;
        QTest::newRow("Yes: imported without passwords") << platform::Answer::Yes;
    }
    void aChoiceWithoutPasswordsIsAskedAbout()
    {
        QFETCH(platform::Answer, answer);
        MainWindowRun run;
        run.folder.write(QStringLiteral("other.csv"), fixture("unknown_sjis.csv"));
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("other.csv")));
        run.trigger("Import1");
        TColumnMap* map = mappingWindow();
        QVERIFY(map);
        // Home puts the password column's box on its first item, not read.
        QTest::keyClick(choice(map, 2), Qt::Key_Home);
        run.fakes().dialogs.queueAnswer(answer);
        // A Yes for the question also needs a second Yes for the add-or-replace question that
        // follows.
        if (answer == platform::Answer::Yes)
            run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        clickButton(map, "Button1");
        const QString question = QStringLiteral(
            "confirm: パスワードにする列が選ばれていません。パスワードなしで読み込みますか？");
        QCOMPARE(run.fakes().dialogs.shown().mid(0, 2), (QStringList{openBox, question}));
        if (answer == platform::Answer::No) {
            QVERIFY(map->isVisible());
            QCOMPARE(storeLines(run.windows().vault), sampleEntries());
            clickButton(map, "Button2");
            return;
        }
        QVERIFY(!map->isVisible());
        // All four rows are added now: with no password column the line-break row is no longer
        // refused, and with no date column mapped, the row whose date could not be read gets the
        // same day as the others.
        const QByteArrayList added{
            sjis("ゆうちょ,u1,,,,,2024/03/05,"), sjis("表計算,u2,,,,,2024/03/05,"),
            sjis("改行あり,u3,,,,,2024/03/05,"), sjis("日付違い,u4,,,,,2024/03/05,")};
        QCOMPARE(storeLines(run.windows().vault), sampleEntries() + added);
    }

    // Cancel button, Escape and closing the window must each end the mapping with the main window
    // enabled again and nothing stored.
    void everyWayOutOfTheMappingEnablesTheMainWindow_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("window closed") << 2;
    }
    void everyWayOutOfTheMappingEnablesTheMainWindow()
    {
        QFETCH(int, way);
        MainWindowRun run;
        run.folder.write(QStringLiteral("other.csv"), fixture("unknown_sjis.csv"));
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("other.csv")));
        run.trigger("Import1");
        TColumnMap* map = mappingWindow();
        QVERIFY(map);
        // The window is made active first so the Escape key and the close reach it;
        // qWaitForWindowActive waits for the window system.
        map->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(map));
        switch (way) {
        case 0:
            clickButton(map, "Button2");
            break;
        case 1:
            choice(map, 1)->setFocus();
            // Escape goes to the focused combo box and must still close the whole window.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case 2:
            map->close();
            break;
        }
        QVERIFY(!map->isVisible());
        QVERIFY(run.main->isEnabled());
        QCOMPARE(storeLines(run.windows().vault), sampleEntries());
        QCOMPARE(run.fakes().dialogs.shown(), QStringList{openBox});
    }

    // Ctrl+Alt+E exports the two sample entries as UTF-8, after the warning is answered Yes and
    // the save box returns the path.
    void exportByItsShortcutWritesUtf8ForOtherPrograms()
    {
        MainWindowRun run;
        QVERIFY(run.showWithListFocus());
        const QString path = run.folder.file(QStringLiteral("out.csv"));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.fakes().dialogs.queueText(path);
        QTest::keyClick(run.main, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
        // The file begins with a byte order mark, has an English header row, quotes every field
        // including empty ones such as the missing changed date, and ends each line with CRLF.
        QCOMPARE(run.folder.read(QStringLiteral("out.csv")),
                 QStringLiteral("\uFEFF\"Title\",\"Username\",\"Password\",\"URL\",\"Email\","
                                "\"Group\",\"Created\",\"Last Modified\"\r\n"
                                "\"サンプル銀行\",\"yamada\",\"s3cret\",\"www.example.com\","
                                "\"yamada@example.com\",\"銀行\",\"2024/03/05\",\"2024/03/06\"\r\n"
                                "\"Mail Box\",\"bob\",\"pw-bob\",\"https://mail.example.org/\","
                                "\"bob@example.org\",\"メール\",\"2024/01/02\",\"\"\r\n")
                     .toUtf8());
        QCOMPARE(run.fakes().dialogs.shown(),
                 (QStringList{clearTextQuestion, saveBox,
                              QStringLiteral("message: 2 件を書き出しました。")}));
    }

    void exportStopsWithoutWriting_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("question answered No") << false << QStringList{clearTextQuestion};
        QTest::newRow("file chooser cancelled") << true << QStringList{clearTextQuestion, saveBox};
    }
    // An empty text queued after Yes stands for a cancelled save box.
    void exportStopsWithoutWriting()
    {
        QFETCH(bool, confirmed);
        QFETCH(QStringList, shown);
        MainWindowRun run;
        run.fakes().dialogs.queueAnswer(confirmed ? platform::Answer::Yes : platform::Answer::No);
        if (confirmed)
            run.fakes().dialogs.queueText(QString());
        run.trigger("Export1");
        QCOMPARE(run.fakes().dialogs.shown(), shown);
        // Neither way out leaves a file behind.
        QVERIFY(!run.folder.exists(QStringLiteral("out.csv")));
    }

    // With an empty list the export stops at once with a message, before the warning or the save
    // box.
    void exportOfAnEmptyListSaysSo()
    {
        MainWindowRun run{QByteArrayList()};
        run.trigger("Export1");
        QCOMPARE(run.fakes().dialogs.shown(),
                 QStringList{QStringLiteral("message: 1件も登録されておりません。")});
    }

    // An entry whose title bytes cannot be read as Shift-JIS is left out of the export; the rest
    // are still written.
    void exportNamesTheEntriesItLeavesOut()
    {
        MainWindowRun run({"good,l,p,,,,,", "bad\x85\x40,l,p,,,,,"});
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.fakes().dialogs.queueText(run.folder.file(QStringLiteral("out.csv")));
        run.trigger("Export1");
        // Only the readable entry follows the header row.
        QVERIFY(run.folder.read(QStringLiteral("out.csv"))
                    .endsWith("\r\n\"good\",\"l\",\"p\",\"\","
                              "\"\",\"\",\"\",\"\"\r\n"));
        // The left-out title is named with its unreadable part shown as the replacement character.
        QCOMPARE(run.fakes().dialogs.shown().last().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("message: 1 件を書き出しました。"),
                              QStringLiteral("・次の項目は Shift-JIS として読めない文字を含むため"
                                             "書き出しませんでした。"),
                              QStringLiteral("　「bad\uFFFD」")}));
    }

    // An export read back as a replace gives the same stored lines, and the file is recognised as
    // this program's own format.
    void exportThenReplaceGivesTheSameList()
    {
        MainWindowRun run;
        const QString path = run.folder.file(QStringLiteral("round.csv"));
        run.fakes().dialogs.queueAnswer(platform::Answer::Yes);
        run.fakes().dialogs.queueText(path);
        run.trigger("Export1");
        run.fakes().dialogs.queueText(path);
        run.fakes().dialogs.queueAnswer(platform::Answer::No);
        run.trigger("Import1");
        QCOMPARE(storeLines(run.windows().vault), sampleEntries());
        QCOMPARE(run.fakes().dialogs.shown().last(),
                 QStringLiteral("message: Tovalune EX の形式として 2 件を読み込みました。"));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every private slot; the moc
// include adds the Q_OBJECT code for a class declared in this source file.
QTEST_MAIN(TestExchangeCommands)
#include "test_exchange_commands.moc"
