// CSV files exported by the program (the Shift-JIS one and the UTF-8 one for
// other programs), changed and saved back by a real spreadsheet program
// (LibreOffice Calc, headless), import as expected.
#include "fixtures.h"

#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Opens a CSV file in Calc, sets cells ("B3=text") and saves it; the first
// arguments may choose the encoding (see the script).
bool editInCalc(const QStringList& arguments)
{
    // The script path is fixed at build time from TOVALUNE_SOURCE_DIR, and the given arguments
    // follow it, so the script's first argument is either the input CSV or an encoding switch such
    // as --utf8.
    QProcess calc;
    // Forwarding the channels sends the script's and Calc's output straight to the test log, where
    // a failing edit can be read.
    calc.setProcessChannelMode(QProcess::ForwardedChannels);
    calc.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(TOVALUNE_SOURCE_DIR "/tests/e2e/libreoffice_edit_csv.py")} +
            arguments);
    // Success needs all three: the run ends within 300000 ms (five minutes), it does not crash,
    // and it exits with 0. A timeout or a script error gives false, and the QVERIFY around the
    // call then fails.
    return calc.waitForFinished(300000) && calc.exitStatus() == QProcess::NormalExit &&
           calc.exitCode() == 0;
}

} // namespace

// Qt Test runs each private slot as a test in declaration order. initTestCase runs once before
// them, and cleanup runs after each one.
class TestLibreOfficeCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void initTestCase()
    {
        // A QSKIP in initTestCase skips every test of the class, so machines without LibreOffice
        // pass rather than fail.
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice not found: install libreoffice-calc-nogui and python3-uno "
                  "(scripts/install-deps.sh test)");
    }

    void editedInCalcAndImported()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // No entry was ever changed: the RefDay column is empty in every row.
        folder.writeDataText(
            "dl,dp,dm,dg\r\n\r\n" +
            sjis("銀行,0123,pw1,https://bank.example/?a=1,m1@x,金融,2024/01/02,\r\n"
                 "=1+1,login2,p\"q,,,,2024/01/05,\r\n"
                 "ソフト,l3,p3,u3,m3,g3,2023/12/31,\r\n"));
        // ProgramRun starts the program on the work folder with fake dialogs. Each chooser or
        // question takes the next text or answer queued on run.fakes.dialogs.
        ProgramRun run(folder);
        Options options;
        // With confirmations off, saveCsv asks nothing before its save chooser, so the expected
        // dialog list below starts with "save:".
        options.confirmActions = false;
        run.windows().option->setOptions(options);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;

        const QString exported = folder.file(QStringLiteral("export.csv"));
        // The save chooser returns this path, so saveCsv writes the Shift-JIS export there.
        run.fakes.dialogs.queueText(exported);
        main.saveCsv();

        const QString edited = folder.file(QStringLiteral("edited.csv"));
        // This export has no header row, so spreadsheet row N is entry N. B3 is the third entry's
        // login, row 4 adds an entry, and A5 holds a comma, which Calc must quote.
        QVERIFY(editInCalc({exported, edited, QStringLiteral("B3=変更後ログイン"),
                            QStringLiteral("A4=新規"), QStringLiteral("B4=nl"),
                            QStringLiteral("C4=np"), QStringLiteral("G4=2024/03/05"),
                            QStringLiteral("A5=a,b"), QStringLiteral("C5=x")}));

        // Calc drops the empty last column and writes LF: seven values per
        // line, no final comma.
        const QByteArray bytes = folder.read(QStringLiteral("edited.csv"));
        // Checking the first entry's bytes shows that Calc kept the Shift-JIS encoding and the
        // values as they were. On failure the bytes are printed.
        QVERIFY2(bytes.startsWith(
                     sjis("銀行,0123,pw1,https://bank.example/?a=1,m1@x,金融,2024/01/02\n")),
                 bytes.constData());

        // loadCsv first asks whether to add to the current list, then opens its chooser. No
        // rebuilds the list, so the entries compared below are only the file's rows, not the three
        // old ones plus these.
        run.fakes.dialogs.queueAnswer(platform::Answer::No);
        run.fakes.dialogs.queueText(edited);
        main.loadCsv();

        QList<QByteArray> lines;
        for (const auto& item : vault.entries().items())
            lines.append(item.line);
        // The trailing comma (an empty eighth field) comes back although Calc dropped it. "=1+1"
        // stays text, not a formula result, and the quote in p"q is kept. Row 5 is missing because
        // it was rejected.
        QCOMPARE(lines, (QList<QByteArray>{
                            sjis("銀行,0123,pw1,https://bank.example/?a=1,m1@x,金融,2024/01/02,"),
                            "=1+1,login2,p\"q,,,,2024/01/05,",
                            sjis("ソフト,変更後ログイン,p3,u3,m3,g3,2023/12/31,"),
                            sjis("新規,nl,np,,,,2024/03/05,")}));
        // shown() records every fake dialog in order as "kind: text". The last message names row 5
        // as the one not read.
        QCOMPARE(
            run.fakes.dialogs.shown(),
            (QStringList{QStringLiteral("save: 名前を付けて保存"),
                         QStringLiteral("confirmWithCancel: 現在のリストに追加しますか？\n"
                                        "・はい→現在のリストに追加　　・いいえ→新規に作り直します"),
                         QStringLiteral("open: 開く"),
                         QStringLiteral("message: 次の行は登録できないため読み込みませんでした。\n"
                                        "・5行目：値に『,』（コンマ）か改行が含まれています。")}));
    }

    void exportForOtherProgramsEditedInCalcAndImported()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // The first entry has all eight fields, and the second has a password with spaces around
        // it. The test checks that both survive the round trip.
        folder.writeDataText(
            "dl,dp,dm,dg\r\n\r\n" +
            sjis("銀行,0123,p\"w,https://bank.example/?a=1&b=2,m1@x,金融,2024/01/02,2024/02/03\r\n"
                 "=1+1,login2, p w ,,,,2024/01/05,\r\n"
                 "ソフト①,l3,p3,u3,m3,g3,2023/12/31,\r\n"));
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;

        const QString exported = folder.file(QStringLiteral("export.csv"));
        // Yes answers the warning that passwords are written unencrypted. Next the save chooser
        // takes the path, and then a count message follows.
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        run.fakes.dialogs.queueText(exported);
        main.exportForOtherSoftware();

        // Row 1 is the header row, so the entries start on row 2.
        const QString edited = folder.file(QStringLiteral("edited.csv"));
        // --utf8 selects the encoding in the script. The header is row 1, so B4 is the third entry
        // and row 6 holds the title with a comma.
        QVERIFY(editInCalc({QStringLiteral("--utf8"), exported, edited,
                            QStringLiteral("B4=変更後ログイン"), QStringLiteral("A5=新規"),
                            QStringLiteral("B5=nl"), QStringLiteral("C5=np\"q"),
                            QStringLiteral("G5=2024/03/05"), QStringLiteral("A6=a,b")}));
        const QByteArray bytes = folder.read(QStringLiteral("edited.csv"));
        // The export's header names the eight columns in order. Calc writes the line ending as LF.
        QVERIFY2(
            bytes.startsWith("Title,Username,Password,URL,Email,Group,Created,Last Modified\n"),
            bytes.constData());

        run.fakes.dialogs.queueText(edited);
        run.fakes.dialogs.queueAnswer(platform::Answer::No);
        // The import opens its chooser before asking whether to add to the list, which is the
        // reverse of loadCsv. The queue follows that order, and No again replaces the list.
        main.importFromOtherSoftware();

        QList<QByteArray> lines;
        for (const auto& item : vault.entries().items())
            lines.append(item.line);
        // The first entry keeps its Last Modified date, the spaces around " p w " survive, and the
        // quote in np"q is stored without CSV quoting.
        QCOMPARE(lines,
                 (QList<QByteArray>{
                     sjis("銀行,0123,p\"w,https://bank.example/?a=1&b=2,m1@x,金融,2024/01/02,"
                          "2024/02/03"),
                     "=1+1,login2, p w ,,,,2024/01/05,",
                     sjis("ソフト①,変更後ログイン,p3,u3,m3,g3,2023/12/31,"),
                     sjis("新規,nl,np\"q,,,,2024/03/05,")}));
        // The final message counts four entries read and names row 6 by its title, the one refused
        // for its comma.
        QCOMPARE(
            run.fakes.dialogs.shown(),
            (QStringList{
                QStringLiteral("confirm: 書き出すファイルには、すべてのパスワードが暗号化されずに"
                               "そのまま書き込まれます。他のソフトに読み込ませた後は、ファイルを"
                               "削除して下さい。書き出しますか？"),
                QStringLiteral("save: 他のソフト向けに書き出し"),
                QStringLiteral("message: 3 件を書き出しました。"),
                QStringLiteral("open: 他のソフトから読み込み"),
                QStringLiteral("confirmWithCancel: 現在のリストに追加しますか？\n"
                               "・はい→現在のリストに追加　　・いいえ→新規に作り直します"),
                QStringLiteral(
                    "message: Tovalune EX の形式として 4 件を読み込みました。\n"
                    "・次の行は登録できないため読み込みませんでした。\n"
                    "　6行目「a,b」：登録名に『,』（コンマ）か改行が含まれています。")}));
        // An empty problem list means every queued answer was used and no dialog went without one.
        QVERIFY2(run.fakes.dialogs.problems().isEmpty(), qPrintable(run.fakes.dialogs.problems()));
    }
};

QTEST_MAIN(TestLibreOfficeCsv)
#include "test_libreoffice_csv.moc"
