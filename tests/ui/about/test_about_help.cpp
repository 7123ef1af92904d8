// The help commands of the main window, the shipped help file and the About box.
#include "fixtures.h"

#include "ui/about/about_form.h"
#include "ui/common/shadow_label.h"
#include "ui/main/main_form.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

namespace {

QByteArray shippedHelpFile()
{
    // TOVALUNE_SOURCE_DIR comes from the build; qFatal ends the whole test program, not just one
    // test, when the shipped file cannot be read.
    QFile file(QStringLiteral(TOVALUNE_SOURCE_DIR "/resources/tvlx.hlp"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("resources/tvlx.hlp missing");
    return file.readAll();
}
} // namespace

class TestAboutHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void helpCommands()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        const QString helpFile = folder.file(QStringLiteral("tvlx.hlp"));

        // Without the file: the support topic and the contents both tell so,
        // and no viewer opens.
        const QString missing =
            QStringLiteral("message: ヘルプファイル『tvlx.hlp』が見つかりません。");
        // As the later help requests show, N7 asks for topic 3 and Help2 for the contents; while
        // the file is absent, each one shows the same missing-file message instead.
        main.action(QStringLiteral("N7"))->trigger();
        main.action(QStringLiteral("Help2"))->trigger();
        // The tool button performs the menu item.
        QTest::mouseClick(main.findChild<QToolButton*>(QStringLiteral("Help")), Qt::LeftButton);
        // The three identical messages are, in order, those of the two menu actions and the tool
        // button.
        QCOMPARE(run.fakes.dialogs.shown(), (QStringList{missing, missing, missing}));
        QVERIFY(run.fakes.help.requests.isEmpty());

        // The help file goes in the work folder's root, beside the data folder, which is where the
        // program's requests point.
        folder.write(QStringLiteral("tvlx.hlp"), shippedHelpFile());
        main.action(QStringLiteral("N7"))->trigger();
        main.action(QStringLiteral("Help2"))->trigger();
        QCOMPARE(run.fakes.help.requests, (QStringList{QStringLiteral("topic 3 ") + helpFile,
                                                       QStringLiteral("contents ") + helpFile}));
        // Once the file exists, no further box appears: the count stays at the three from the
        // missing-file part.
        QCOMPARE(run.fakes.dialogs.shown().size(), 3);
    }

    void shippedHelpFileHasEveryTopic()
    {
        const QByteArray bytes = shippedHelpFile();
        const QString text = QString::fromUtf8(bytes);
        // If any bytes were invalid UTF-8, decoding would replace them, and re-encoding would then
        // differ from the original bytes.
        QCOMPARE(text.toUtf8(), bytes); // valid UTF-8, as its meta charset says
        QVERIFY(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        for (const char* anchor : {"contents", "topic0", "topic1", "topic2", "topic3", "topic6",
                                   "topic8", "topic10", "topic29", "topic40"}) {
            QVERIFY2(text.contains(QStringLiteral("<a name=\"%1\">").arg(QLatin1String(anchor))),
                     anchor);
        }
        // Every link of the contents leads to an anchor of the file.
        const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
        int links = 0;
        // Each href="#name" must match some name="name" in the text; the count below makes sure
        // the loop did not pass only because the pattern found no links.
        for (const auto& match : link.globalMatch(text)) {
            ++links;
            QVERIFY2(text.contains(QStringLiteral("name=\"%1\"").arg(match.captured(1))),
                     qPrintable(match.captured(1)));
        }
        QVERIFY(links >= 7);
    }

    void helpViewerReadsTheShippedFile()
    {
        // The viewer opens the file as HTML from disk, whatever its extension.
        WorkFolder folder;
        folder.write(QStringLiteral("tvlx.hlp"), shippedHelpFile());
        QTextBrowser browser;
        QUrl url = QUrl::fromLocalFile(folder.file(QStringLiteral("tvlx.hlp")));
        url.setFragment(QStringLiteral("topic6"));
        // HtmlResource makes the browser parse the file as HTML, whatever its .hlp extension;
        // toPlainText returns the whole document, not just the topic6 part.
        browser.setSource(url, QTextDocument::HtmlResource);
        const QString shown = browser.toPlainText();
        QVERIFY(shown.contains(QStringLiteral("ﾒｲﾝﾌｫｰﾑのﾊﾟｽﾜｰﾄﾞを表示する")));
        QVERIFY(shown.contains(QStringLiteral("前作「Tovalune」のデータファイル")));
    }

    void aboutBox()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        ProgramRun run(folder);
        TMainForm& main = *run.windows().mainForm;
        TAbout* about = run.windows().about;
        QVERIFY(!about->isVisible());
        main.action(QStringLiteral("About1"))->trigger();
        QVERIFY(about->isVisible());
        // The About box does not disable the main window while it is shown.
        QVERIFY(main.isEnabled());
        const QRect screen = about->screen()->geometry();
        // The expected position uses only the screen's width and height, not its origin.
        const QPoint centre((screen.width() - about->width()) / 2,
                            (screen.height() - about->height()) / 2);
        QCOMPARE(about->pos(), centre);
        QCOMPARE(about->width(), 350);
        QVERIFY(about->windowFlags() & Qt::WindowStaysOnTopHint);
        // Opened again while shown: centred again.
        about->move(0, 0);
        main.showAbout();
        QCOMPARE(about->pos(), centre);
        // Enter presses "OK", which hides the box.
        QTest::keyClick(about, Qt::Key_Return);
        QVERIFY(!about->isVisible());
        main.showAbout();
        about->okButton()->click();
        QVERIFY(!about->isVisible());
    }

    void aboutBoxControls()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        ProgramRun run(folder);
        const TAbout* about = run.windows().about;
        // namesAndCaptions yields "objectName caption", with a window's title or a button's text
        // as the caption.
        QCOMPARE(namesAndCaptions({about, about->okButton()}),
                 (QStringList{QStringLiteral("About このソフトについて"),
                              QStringLiteral("Button1 OK")}));
        QStringList texts;
        for (const ShadowLabel* text : about->texts())
            texts.append(text->objectName() + QLatin1Char(' ') + text->text());
        // The title label's text ends with a blank, and the comparison keeps that blank.
        QCOMPARE(texts,
                 (QStringList{
                     QStringLiteral("subtitle パスワード一括管理ソフト"),
                     QStringLiteral("title Tovalune EX "),
                     QStringLiteral(
                         "description ◆パスワードを一括管理するソフトです。指定したサイトへすぐ"
                         "ジャンプできたり、パスワードリストを印刷でき、CSV形式保存などの機能など"
                         "があります。。その他の御要望、御意見、文句、バグなどは当サイトにて受け"
                         "付けておりますので、お越し下さい。"),
                     QStringLiteral("notice データはこのパソコンの中だけに保存されます。")}));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test
// function.
QTEST_MAIN(TestAboutHelp)
#include "test_about_help.moc"
