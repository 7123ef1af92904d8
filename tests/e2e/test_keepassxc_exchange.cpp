// A database made by the real KeePassXC (keepassxc-cli, headless), exported
// as CSV by it and imported by the program, entry by entry.
#include "fixtures.h"

#include "ui/main/main_form.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <ctime>

namespace {

// The one master password given to every keepassxc-cli command.
const QString master = QStringLiteral("master-pass");

// Runs keepassxc-cli with `input` on its standard input; its standard output,
// or a failed test.
QByteArray keepassxc(const QStringList& arguments, const QString& input)
{
    QProcess cli;
    cli.start(QStringLiteral("keepassxc-cli"), arguments);
    // All answers to the command's prompts are written up front. Closing the write channel ends
    // the input, so a prompt with nothing left to read finds end of input instead of waiting.
    cli.write(input.toUtf8());
    cli.closeWriteChannel();
    // Fails on a timeout of 60 s, a crash or a non-zero exit code.
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0) {
        qWarning("keepassxc-cli %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 cli.readAllStandardError().constData());
        // Callers compare the output with an empty array (-q keeps success output empty), so this
        // marker makes the comparison fail visibly.
        return QByteArray("failed");
    }
    return cli.readAllStandardOutput();
}

} // namespace

class TestKeePassXcExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("keepassxc-cli")).isEmpty())
            QSKIP("keepassxc-cli not found: install keepassxc (scripts/install-deps.sh test)");
        // KeePassXC writes its times in UTC; in UTC they fall on the day they show.
        qputenv("TZ", "UTC");
        // tzset makes the C library reread TZ, so local-time conversions in this process use UTC
        // from here on.
        tzset();
    }

    void exportOfKeePassXcImportsEntryByEntry()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText("dl,dp,dm,dg\r\n\r\nold,l,p,,,,2024/01/01,\r\n");
        const QString database = folder.file(QStringLiteral("vault.kdbx"));
        // Read before any entry is made, so a crossing of midnight can be detected later.
        const QDate dayBefore = QDateTime::currentDateTimeUtc().date();

        // With -p, db-create reads the master password twice, once to set it and once to confirm.
        QCOMPARE(keepassxc({QStringLiteral("db-create"), QStringLiteral("-q"), QStringLiteral("-p"),
                            QStringLiteral("-t"), QStringLiteral("100"), database},
                           master + "\n" + master + "\n"),
                 QByteArray());
        for (const QString& group : {QStringLiteral("金融"), QStringLiteral("メール")}) {
            QCOMPARE(keepassxc({QStringLiteral("mkdir"), QStringLiteral("-q"), database, group},
                               master + "\n"),
                     QByteArray());
        }
        // The entries probe quoting and limits: a password with quotes, notes with a newline,
        // comma and quotes, a password holding a comma, a non-ASCII password and an emoji in a
        // title.
        const struct {
            QString path;
            QString login;
            QString url;
            QString notes;
            QString password;
        } entries[] = {
            {"金融/みずほ銀行", "yamada", "https://bank.example/", "", "p\"q\""},
            {"メール/ウェブメール", "taro@example.com", "https://mail.example.com/",
             "一行目\n二行目, \"引用\"", "s3cret"},
            {"カンマ", "u3", "", "", "a,b"},
            {"ルート", "u4", "", "", "パス"},
            {"絵文字😀", "u5", "", "", "pw"},
        };
        for (const auto& entry : entries) {
            QStringList arguments{QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-u"),
                                  entry.login};
            if (!entry.url.isEmpty())
                arguments << QStringLiteral("--url") << entry.url;
            if (!entry.notes.isEmpty())
                arguments << QStringLiteral("--notes") << entry.notes;
            // -p makes add read the entry password from input after the master password.
            arguments << QStringLiteral("-p") << database << entry.path;
            QCOMPARE(keepassxc(arguments, master + "\n" + entry.password + "\n"), QByteArray());
        }
        const QByteArray csv = keepassxc({QStringLiteral("export"), QStringLiteral("-q"),
                                          QStringLiteral("-f"), QStringLiteral("csv"), database},
                                         master + "\n");
        QVERIFY2(csv.startsWith("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\""),
                 csv.constData());
        folder.write(QStringLiteral("keepassxc.csv"), csv);
        // Both creation and update dates must equal the single day computed next.
        if (QDateTime::currentDateTimeUtc().date() != dayBefore)
            QSKIP("the entries were made across midnight (UTC): run the test again");
        const QByteArray day = dayBefore.toString(QStringLiteral("yyyy/MM/dd")).toLatin1();

        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        Vault& vault = run.windows().vault;
        // The file path answers the open dialog. Yes answers the add-or-rebuild question, so the
        // old entry is kept.
        run.fakes.dialogs.queueText(folder.file(QStringLiteral("keepassxc.csv")));
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        main.importFromOtherSoftware();

        // KeePassXC lists the entries of the root group first.
        QList<QByteArray> lines;
        for (const auto& item : vault.entries().items())
            lines.append(item.line);
        // "カンマ" and "絵文字😀" are refused. The login that is an e-mail address is also put in the
        // mail field, and the group name goes in its own field.
        QCOMPARE(lines, (QList<QByteArray>{
                            "old,l,p,,,,2024/01/01,", sjis("ルート,u4,パス,,,,") + day + "," + day,
                            sjis("みずほ銀行,yamada,p\"q\",https://bank.example/,,金融,") + day +
                                "," + day,
                            sjis("ウェブメール,taro@example.com,s3cret,https://mail.example.com/,"
                                 "taro@example.com,メール,") +
                                day + "," + day}));
        QCOMPARE(
            run.fakes.dialogs.shown(),
            (QStringList{
                QStringLiteral("open: 他のソフトから読み込み"),
                QStringLiteral("confirmWithCancel: 現在のリストに追加しますか？\n"
                               "・はい→現在のリストに追加　　・いいえ→新規に作り直します"),
                QStringLiteral(
                    "message: KeePassXC の形式として 3 件を読み込みました。\n"
                    "・ログイン名がメールアドレスの 1 件は、メールアドレスにも入れました。\n"
                    "・次の列は入れる項目がないため読み込みませんでした：Notes（1 件）、Icon（3 "
                    "件）\n"
                    "・次の行は登録できないため読み込みませんでした。\n"
                    "　2行目「カンマ」：パスワードに『,』（コンマ）か改行が含まれています。\n"
                    "　4行目「絵文字😀」：登録名に Shift-JIS にない文字「😀」が含まれています。")}));
    }
};

QTEST_MAIN(TestKeePassXcExchange)
#include "test_keepassxc_exchange.moc"
