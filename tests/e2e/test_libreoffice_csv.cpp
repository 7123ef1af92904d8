// A CSV file exported by the program, changed and saved back by a real
// spreadsheet program (LibreOffice Calc, headless), imports as expected.
#include "fixtures.h"

#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class TestLibreOfficeCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void editedInCalcAndImported()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice not found: install libreoffice-calc-nogui and python3-uno "
                  "(scripts/install-deps.sh test)");

        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // No entry was ever changed: the RefDay column is empty in every row.
        folder.writeDataText(
            "dl,dp,dm,dg\r\n\r\n" +
            sjis("銀行,0123,pw1,https://bank.example/?a=1,m1@x,金融,2024/01/02,\r\n"
                 "=1+1,login2,p\"q,,,,2024/01/05,\r\n"
                 "ソフト,l3,p3,u3,m3,g3,2023/12/31,\r\n"));
        ProgramRun run(folder);
        Options options;
        options.confirmActions = false;
        run.windows().option->setOptions(options);
        TMainForm& main = *run.windows().mainForm;

        const QString exported = folder.file(QStringLiteral("export.csv"));
        run.fakes.dialogs.queueText(exported);
        main.CSV1Click();

        const QString edited = folder.file(QStringLiteral("edited.csv"));
        QProcess calc;
        calc.setProcessChannelMode(QProcess::ForwardedChannels);
        calc.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(TOVALUNE_SOURCE_DIR "/tests/e2e/libreoffice_edit_csv.py"),
                    exported, edited, QStringLiteral("B3=変更後ログイン"),
                    QStringLiteral("A4=新規"), QStringLiteral("B4=nl"), QStringLiteral("C4=np"),
                    QStringLiteral("G4=2024/03/05"), QStringLiteral("A5=a,b"),
                    QStringLiteral("C5=x")});
        QVERIFY(calc.waitForFinished(300000));
        QCOMPARE(calc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(calc.exitCode(), 0);

        // Calc drops the empty last column and writes LF: seven values per
        // line, no final comma.
        const QByteArray bytes = folder.read(QStringLiteral("edited.csv"));
        QVERIFY2(bytes.startsWith(
                     sjis("銀行,0123,pw1,https://bank.example/?a=1,m1@x,金融,2024/01/02\n")),
                 bytes.constData());

        run.fakes.dialogs.queueAnswer(platform::Answer::No);
        run.fakes.dialogs.queueText(edited);
        main.CSV2Click();

        QList<QByteArray> lines;
        for (const auto& item : main.store().items())
            lines.append(item.line);
        QCOMPARE(lines, (QList<QByteArray>{
                            sjis("銀行,0123,pw1,https://bank.example/?a=1,m1@x,金融,2024/01/02,"),
                            "=1+1,login2,p\"q,,,,2024/01/05,",
                            sjis("ソフト,変更後ログイン,p3,u3,m3,g3,2023/12/31,"),
                            sjis("新規,nl,np,,,,2024/03/05,")}));
        QCOMPARE(
            run.fakes.dialogs.shown(),
            (QStringList{QStringLiteral("save: 名前を付けて保存"),
                         QStringLiteral("confirmWithCancel: 現在のリストに追加しますか？\n"
                                        "・はい→現在のリストに追加　　・いいえ→新規に作り直します"),
                         QStringLiteral("open: 開く"),
                         QStringLiteral("message: 次の行は登録できないため読み込みませんでした。\n"
                                        "・5行目：値に『,』（コンマ）か改行が含まれています。")}));
    }
};

QTEST_MAIN(TestLibreOfficeCsv)
#include "test_libreoffice_csv.moc"
