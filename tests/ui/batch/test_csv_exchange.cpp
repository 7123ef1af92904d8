// The main window's CSV export and import.
#include "batch_fixture.h"

#include <QDir>

namespace {

// Shown first by loadCsv while confirmActions is on, as in the default Options. Tests that turn
// confirmActions off never see it, and answering No here ends the import at once.
const QString importQuestion = QStringLiteral(
    "confirm: CSVファイルを読み込みます。Excelなどで編集後に再読込ができます。実行しますか？"
    "但し、カラム数（列）は必ず８である事を確認して下さい。そうでなければ正式に表示されません。"
    "７でも構いません（最後に更新日がない場合）。");
// Asked after the import confirmation. Yes appends the file's rows to the current list, No
// replaces the list, and Cancel ends the import before the file chooser opens.
const QString appendQuestion =
    QStringLiteral("confirmWithCancel: 現在のリストに追加しますか？\n"
                   "・はい→現在のリストに追加　　・いいえ→新規に作り直します");
// Title of the file chooser, recorded in the shown list even when its queued text is empty and
// counts as a cancelled chooser.
const QString openBox = QStringLiteral("open: 開く");

// Two stored lines of eight values each. The second has an empty URL, mail and genre, and its
// final comma stands for an empty eighth value.
const QList<QByteArray> entries{
    "Bank,id1,pw1,https://bank.example,m1@x,money,2024/01/02,2024/02/03", "new,l,p,,,,2024/03/05,"};

} // namespace

class TestCsvExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // saveCsv writes every store line as it is, each ended by CRLF, to the name taken from the
    // save chooser. The second call's empty name is a cancelled chooser that only shows the dialog
    // and reports no problem.
    void exportWritesTheEntryLines()
    {
        BatchRun run(entries);
        const QString path = run.folder.file(QStringLiteral("out.csv"));
        run.dialogs().queueText(path);
        run.main().saveCsv();
        QCOMPARE(run.folder.read(QStringLiteral("out.csv")),
                 entries[0] + "\r\n" + entries[1] + "\r\n");
        run.dialogs().queueText(QString());
        run.main().saveCsv();
        run.expectShown(
            {QStringLiteral("save: 名前を付けて保存"), QStringLiteral("save: 名前を付けて保存")});
        run.expectNoProblems();
    }

    void exportThenReplaceGivesTheSameEntries()
    {
        BatchRun run(entries);
        const QString path = run.folder.file(QStringLiteral("round.csv"));
        run.dialogs().queueText(path);
        run.main().saveCsv();
        // Yes answers the import confirmation and No the append question, so the saved file
        // replaces the list and must give back exactly the original lines.
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.dialogs().queueAnswer(platform::Answer::No);
        run.dialogs().queueText(path);
        run.main().loadCsv();
        QCOMPARE(run.storeLines(), entries);
        // Appending the same file again adds nothing: every title exists.
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.dialogs().queueText(path);
        run.main().loadCsv();
        QCOMPARE(run.storeLines(), entries);
        run.expectShown({QStringLiteral("save: 名前を付けて保存"), importQuestion, appendQuestion,
                         openBox, importQuestion, appendQuestion, openBox});
        // Filters are description and pattern pairs joined by '|'. The save chooser offers CSV and
        // text files, while both open choosers offer only CSV.
        const QString csvFilter = QStringLiteral("CSVファイル（*.csv）|*.csv");
        QCOMPARE(run.dialogs().fileFilters(),
                 (QStringList{csvFilter + QStringLiteral("|テキストファイル（*.txt）|*.txt"),
                              csvFilter, csvFilter}));
        QCOMPARE(run.main().counterText(), QStringLiteral("・登録件数 >> 2 件"));
        run.expectNoProblems();
    }

    // Values that begin with a double quote or hold a tab are written so that
    // they read back as they are, and the lines after them stay lines.
    void exportOfQuotesAndTabsImportsBack()
    {
        // With confirmActions off, loadCsv skips the import confirmation, so the first queued
        // answer goes to the append question.
        Options options;
        options.confirmActions = false;
        // The password "abc opens a quote, the title "Mail" is quoted whole, p<tab>2 holds a tab,
        // and the last value "x opens a quote at the end of the file. Each must come back
        // unchanged.
        const QList<QByteArray> odd{"Bank,id1,\"abc,u1,m1,g1,2024/01/02,",
                                    "\"Mail\",id2,p\t2,,m2@x,,2024/01/05,",
                                    "Shop,id3,pw3,u3,m3,g3,2023/12/31,\"x"};
        BatchRun run(odd, options);
        const QString path = run.folder.file(QStringLiteral("odd.csv"));
        run.dialogs().queueText(path);
        run.main().saveCsv();
        run.dialogs().queueAnswer(platform::Answer::No);
        run.dialogs().queueText(path);
        run.main().loadCsv();
        QCOMPARE(run.storeLines(), odd);
        run.expectShown({QStringLiteral("save: 名前を付けて保存"), appendQuestion, openBox});
        run.expectNoProblems();
    }

    void appendSkipsDuplicatesAndReportsWhatItCannotHold()
    {
        Options options;
        options.confirmActions = false;
        BatchRun run(entries, options);
        // Seven values without a final comma, as a spreadsheet saves an empty
        // last column: each line is still its own row.
        run.folder.write(QStringLiteral("in.csv"),
                         "BANK,x,x,x,x,x,x\n"
                         "Club,l1,p1,u1,m1,g1,2024/01/01\n"
                         ",nobody,p,u,m,g,r\n"
                         "\"Shop, Inc.\",l,p,u,m,g,r\n"
                         "club,dup,p,u,m,g,r\n"
                         "Wide,l,p,u,m,g,r,f,more\n"
                         "\"Quoted \"\"one\"\"\",l2,p2,u2,m2,g2,2024/01/02,\n");
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.dialogs().queueText(run.folder.file(QStringLiteral("in.csv")));
        run.main().loadCsv();
        // Rows read with seven values are stored with the empty eighth value and its comma added.
        const QList<QByteArray> added{"Club,l1,p1,u1,m1,g1,2024/01/01,",
                                      "Quoted \"one\",l2,p2,u2,m2,g2,2024/01/02,"};
        QCOMPARE(run.storeLines(), entries + added);
        run.expectShown({appendQuestion, openBox,
                         QStringLiteral("message: 次の行は登録できないため読み込みませんでした。\n"
                                        "・4行目：値に『,』（コンマ）か改行が含まれています。\n"
                                        "・6行目：９列目以降にも値があります。")});
        run.expectNoProblems();
    }

    // No to the import confirmation ends the first import. Yes then Cancel ends the second before
    // the chooser, and the store keeps its lines.
    void answersThatStop()
    {
        BatchRun run(entries);
        run.dialogs().queueAnswer(platform::Answer::No);
        run.main().loadCsv();
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.dialogs().queueAnswer(platform::Answer::Cancel);
        run.main().loadCsv();
        QCOMPARE(run.storeLines(), entries);
        run.expectShown({importQuestion, importQuestion, appendQuestion});
        run.expectNoProblems();
    }

    // "いいえ" replaces the list only with rows read from the chosen file.
    void replaceKeepsTheListWithoutRowsToTake_data()
    {
        QTest::addColumn<QString>("file"); // chosen name, empty to cancel
        QTest::addColumn<QByteArray>("bytes");
        // Expected message after the chooser. It is empty when nothing more is shown, and a %1 in
        // it is replaced by the chosen path.
        QTest::addColumn<QString>("told");
        const QString nothing = QStringLiteral(
            "message: 読み込める行が1行もありませんでした。リストは変更していません。");
        QTest::newRow("chooser cancelled") << QString() << QByteArray() << QString();
        QTest::newRow("file gone") << QStringLiteral("gone.csv") << QByteArray()
                                   << QStringLiteral("error: CSVファイル名が指定されていないか、"
                                                     "指定されたファイルが存在しません。");
        // A folder carrying the .csv name gets a different error from a missing file.
        QTest::newRow("not a file") << QStringLiteral("folder.csv") << QByteArray()
                                    << QStringLiteral("error: %1の情報の取得に失敗しました。");
        // QByteArray("") is empty but not null, so the test writes an empty file, unlike the null
        // bytes of the two rows above that write none.
        QTest::newRow("empty file") << QStringLiteral("empty.csv") << QByteArray("") << nothing;
        QTest::newRow("no usable row")
            << QStringLiteral("bad.csv") << QByteArray(",x,y\r\n\"a,b\",l,p\r\n")
            << nothing + QStringLiteral("\n次の行は登録できないため読み込みませんでした。\n"
                                        "・2行目：値に『,』（コンマ）か改行が含まれています。");
    }
    void replaceKeepsTheListWithoutRowsToTake()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        Options options;
        options.confirmActions = false;
        BatchRun run(entries, options);
        // An empty name stays an empty path, so the queued chooser text means cancel.
        const QString path = file.isEmpty() ? QString() : run.folder.file(file);
        if (file == QStringLiteral("folder.csv"))
            QVERIFY(QDir().mkpath(path));
        else if (!bytes.isNull())
            run.folder.write(file, bytes);
        run.dialogs().queueAnswer(platform::Answer::No);
        run.dialogs().queueText(path);
        run.main().loadCsv();

        QCOMPARE(run.storeLines(), entries);
        QCOMPARE(run.main().counterText(), QStringLiteral("・登録件数 >> 2 件"));
        QStringList shown{appendQuestion, openBox};
        if (!told.isEmpty())
            shown.append(told.contains(QStringLiteral("%1"))
                             ? told.arg(QDir::toNativeSeparators(path))
                             : told);
        run.expectShown(shown);
        run.expectNoProblems();
    }

    // Appending from a file that does not exist gives the same error as replacing from it and
    // leaves the list alone.
    void vanishedFileIsReported()
    {
        Options options;
        options.confirmActions = false;
        BatchRun run(entries, options);
        run.dialogs().queueAnswer(platform::Answer::Yes);
        run.dialogs().queueText(run.folder.file(QStringLiteral("gone.csv")));
        run.main().loadCsv();
        QCOMPARE(run.storeLines(), entries);
        run.expectShown({appendQuestion, openBox,
                         QStringLiteral("error: CSVファイル名が指定されていないか、"
                                        "指定されたファイルが存在しません。")});
        run.expectNoProblems();
    }
};

QTEST_MAIN(TestCsvExchange)
#include "test_csv_exchange.moc"
