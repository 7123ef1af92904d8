// The site jump opens web and mail addresses only: a URL field is free text
// (an imported CSV file fills it too), so a local file, a "file:" address or
// any other scheme gets a message naming it and opens nothing. Checked with
// the fake shell and through Qt's desktop services, whose URL handlers record
// what the desktop would have been asked to open.
#include "main_window_fixture.h"

#include "platform/qt_services.h"

#include <QDesktopServices>
#include <QUrl>

using platform::Answer;

namespace {

// Every scheme a refused address could reach the desktop with, and the
// allowed ones.
const QStringList recordedSchemes{"http",       "https", "ftp",  "mailto", "file",
                                  "javascript", "smb",   "data", "vscode", "c"};

QString refusal(const QString& address)
{
    return QStringLiteral("message: 『%1』は開けるアドレスではないため、開きませんでした。\n"
                          "サイトへジャンプできるのは、http://、https://、ftp://、mailto: で始まる"
                          "アドレスと、www.example.com のようにサイト名で始まるアドレスだけです。")
        .arg(address);
}

// The URL field's text and the address opened for it (empty: refused).
void addressTable()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("opened");
    const QList<std::pair<const char*, const char*>> opened{
        {"www.example.com", "http://www.example.com"},
        {"example.com:8080/login", "http://example.com:8080/login"},
        {"  www.example.com  ", "http://www.example.com"},
        {"https://mail.example.org/", "https://mail.example.org/"},
        {"http://example.com:8080/a?b=c#d", "http://example.com:8080/a?b=c#d"},
        {"HTTPS://Example.COM/", "https://example.com/"},
        {"ftp://files.example.org/pub/", "ftp://files.example.org/pub/"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"mailto:someone@example.org?subject=Hello&body=Hi",
         "mailto:someone@example.org?subject=Hello&body=Hi"},
        {"https://例え.jp/ページ", "https://例え.jp/ページ"}};
    for (const auto& [field, address] : opened)
        QTest::newRow(field) << QString::fromUtf8(field) << QString::fromUtf8(address);
    const QList<const char*> refused{"file:///etc/passwd",
                                     "FILE:/etc/passwd",
                                     "/usr/bin/xterm",
                                     "/usr/share/applications/evil.desktop",
                                     "~/.bashrc",
                                     "./run.sh",
                                     "C:\\Windows\\System32\\calc.exe",
                                     "\\\\server\\share\\tool.exe",
                                     "javascript:alert(1)",
                                     "smb://server/share",
                                     "vscode://file/etc/passwd",
                                     "data:text/html;base64",
                                     "http:/no-host",
                                     "https://",
                                     "mailto:",
                                     "mailto:someone@example.org?attach=/etc/passwd",
                                     "mailto:someone@example.org?subject=Hi&cc=other@example.org"};
    for (const char* field : refused)
        QTest::newRow(field) << QString::fromUtf8(field) << QString();
}

// A program with one entry whose URL field holds `field`.
QList<QByteArray> entryWithUrl(const QString& field)
{
    return {sjis("サイト,me,pw,") + *cp932::encode(field) + ",,,2024/01/01,"};
}

// Records the addresses that QDesktopServices hands to a scheme's handler.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder()
    {
        for (const QString& scheme : recordedSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "record");
    }
    ~UrlRecorder() override
    {
        for (const QString& scheme : recordedSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    Q_INVOKABLE void record(const QUrl& url) { opened.append(url.toString()); }
    QStringList opened;
};

} // namespace

class TestSiteJump : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void opensOnlyWebAndMailAddresses_data() { addressTable(); }
    void opensOnlyWebAndMailAddresses()
    {
        QFETCH(QString, field);
        QFETCH(QString, opened);
        MainWindowRun run(entryWithUrl(field));
        run.showEntry(0);
        QCOMPARE(run.field("URL1")->text(), field);
        if (!opened.isEmpty())
            run.fakes().dialogs.queueAnswer(Answer::Yes);
        run.trigger("suite1");
        // A refused address is told instead of the question.
        QCOMPARE(
            run.fakes().dialogs.shown(),
            QStringList{opened.isEmpty()
                            ? refusal(field)
                            : QStringLiteral("confirm: 『サイト』のページへジャンプしますか？\n") +
                                  opened});
        QCOMPARE(run.fakes().shell.opened, opened.isEmpty() ? QStringList() : QStringList{opened});

        // Without the question the same holds.
        run.changeOptions([](Options& o) { o.confirmActions = false; });
        run.fakes().dialogs.clearShown();
        run.fakes().shell.opened.clear();
        run.trigger("suite1");
        QCOMPARE(run.fakes().dialogs.shown(),
                 opened.isEmpty() ? QStringList{refusal(field)} : QStringList());
        QCOMPARE(run.fakes().shell.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    void desktopServicesGetOnlyWebAndMailAddresses_data() { addressTable(); }
    void desktopServicesGetOnlyWebAndMailAddresses()
    {
        QFETCH(QString, field);
        QFETCH(QString, opened);
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText("l,p,m,g\r\n\r\n" + entryWithUrl(field).first() + "\r\n");
        platform::FakePlatform fakes;
        platform::QtShell shell;
        platform::Platform services{fakes.dialogs,   fakes.clipboard,   shell,
                                    fakes.sound,     fakes.help,        fakes.clock,
                                    fakes.process,   fakes.printDialog, fakes.screenLock,
                                    fakes.windowGate};
        Program program(services, folder.path());
        TMainForm& main = *program.windows().mainForm;
        Options options = program.windows().option->options();
        options.confirmActions = false;
        program.windows().option->setOptions(options);
        main.selectIndex(0);
        main.showSelectedEntry();

        UrlRecorder desktop;
        main.action(QStringLiteral("suite1"))->trigger();
        QCOMPARE(desktop.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(fakes.dialogs.shown(),
                 opened.isEmpty() ? QStringList{refusal(field)} : QStringList());
        QVERIFY2(fakes.dialogs.problems().isEmpty(), qPrintable(fakes.dialogs.problems()));
    }
};

QTEST_MAIN(TestSiteJump)
#include "test_site_jump.moc"
