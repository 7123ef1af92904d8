// Printing the batch grid (to PDF, read back with poppler's tools) and its CSV save.
#include "batch_fixture.h"
#include "file_mode.h"
#include "write_faults.h"

#include <QDir>
#include <QHeaderView>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>

namespace {

QString tool(const char* name)
{
    // findExecutable returns an empty string when the tool is not on the PATH; initTestCase skips
    // on that.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout after 60 s, or a nonzero exit code, gives an empty string. Callers see that as no
    // match, or as text that contains nothing.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCount(const QString& pdf)
{
    const QString info = run(tool("pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Reads the number after "Pages:" in pdfinfo's output; -1 when the output has no such line, as
    // happens after a failed run.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pageText(const QString& pdf, int page)
{
    // -f and -l both set to page limit the output to that one page, and "-" sends the text to
    // standard output, where run reads it.
    return run(tool("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-")});
}

QList<QByteArray> numberedEntries(int count)
{
    QList<QByteArray> lines;
    // Indexes are zero-padded to three digits, so every title is unique as a substring. Index 7
    // gives title007, and title057 cannot be found inside another row's text, as title5 would be
    // inside title56.
    for (int index = 0; index < count; ++index)
        lines.append(QStringLiteral("title%1,login%1,pw%1,url%1,mail%1,genre%1,2024/01/01,")
                         .arg(index, 3, 10, QLatin1Char('0'))
                         .toLatin1());
    return lines;
}

} // namespace

class TestBatchPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void initTestCase()
    {
        // Skipping in initTestCase skips every test of the class, since each one reads the PDF
        // back with these tools.
        if (tool("pdfinfo").isEmpty() || tool("pdftotext").isEmpty())
            QSKIP("pdfinfo/pdftotext not found: install poppler-utils (scripts/install-deps.sh "
                  "test)");
    }

    void gridWiderAndLongerThanAPage()
    {
        BatchRun batch(numberedEntries(120));
        batch.main().openBatchList();
        // Each column wider than half the printable width of A4 (195 mm): one
        // column per band. 18 px rows: 57 data rows under the header per page.
        QHeaderView* header = batch.list().gridView()->horizontalHeader();
        for (int column = 0; column < 8; ++column)
            header->resizeSection(column, 400);
        const QString pdf = batch.folder.file(QStringLiteral("grid.pdf"));
        batch.run->fakes.printDialog.pdfPath = pdf;
        // This test keeps the default options, so the print first asks the confirm question
        // checked below.
        batch.dialogs().queueAnswer(platform::Answer::Yes);
        batch.list().printButton()->click();
        batch.expectShown(
            {QStringLiteral("confirm: テーブルを印刷しますか？印刷はそのまま反映されますので、"
                            "サイズ（幅）の修正は各自でお願いします。")});

        // 120 rows at 57 per page need 3 pages (57, 57 and 6 rows), and the 8 columns make 8
        // bands, 24 pages in all.
        QCOMPARE(pageCount(pdf), 8 * 3);
        const QStringList headers = batch.headers();
        for (int page = 1; page <= 24; ++page) {
            // Pages 1 to 3 hold band 0, pages 4 to 6 band 1, and so on. Page 9 is the last page of
            // band 2, the password column, which is why pw119 is checked there.
            const int band = (page - 1) / 3;
            const QString text = pageText(pdf, page);
            QVERIFY2(text.contains(headers[band].trimmed()), qPrintable(QString::number(page)));
            // No other column's header is found on the page, so each band carries exactly one
            // column.
            for (int other = 0; other < 8; ++other) {
                if (other != band)
                    QVERIFY(!text.contains(headers[other].trimmed()));
            }
        }
        // Rows run on from page to page within a band.
        const QString first = pageText(pdf, 1);
        QVERIFY(first.contains(QStringLiteral("title000")));
        QVERIFY(first.contains(QStringLiteral("title056")));
        QVERIFY(!first.contains(QStringLiteral("title057")));
        QVERIFY(pageText(pdf, 2).contains(QStringLiteral("title057")));
        QVERIFY(pageText(pdf, 3).contains(QStringLiteral("title119")));
        QVERIFY(pageText(pdf, 9).contains(QStringLiteral("pw119")));
        batch.expectNoProblems();
    }

    void printShowsTypedTextNotWrittenBack()
    {
        Options options;
        options.confirmActions = false;
        BatchRun batch({"bank,l,p,https://bank.example,m,g,2024/01/01,", "mail,l,p,u,m,g,,"},
                       options);
        batch.main().openBatchList();
        QTest::mouseClick(batch.list().editModeButton(), Qt::LeftButton);
        // Typed into Mail's URL cell and left in the editor, not committed. The printout shows the
        // typed text while the store keeps u.
        QVERIFY(batch.typeInto(1, 3, QStringLiteral("typed.example")));
        const QString pdf = batch.folder.file(QStringLiteral("typed.pdf"));
        batch.run->fakes.printDialog.pdfPath = pdf;
        QTest::mouseClick(batch.list().printButton(), Qt::LeftButton);
        QCOMPARE(pageCount(pdf), 1);
        const QString text = pageText(pdf, 1);
        QVERIFY(text.contains(QStringLiteral("typed.example")));
        QCOMPARE(batch.storeLines()[1], QByteArray("mail,l,p,u,m,g,,"));
        batch.expectShown({});
        batch.expectNoProblems();
    }

    void printShowsTheShownColumnsInGridOrder()
    {
        // The field flags here leave the title and URL columns shown and the login column hidden,
        // as the checks below expect.
        Options options = withBatchFields(false, false, true, false, false, false, false);
        options.confirmActions = false;
        BatchRun batch({sjis("銀行,l,p,https://bank.example,m,g,2024/01/01,"), "mail,l,p,u,m,g,,"},
                       options);
        batch.main().openBatchList();
        // Sorting by title puts mail before 銀行, and the page text follows that grid order.
        batch.list().sortByField(TAllEdit::Field::Title);
        const QString pdf = batch.folder.file(QStringLiteral("short.pdf"));
        batch.run->fakes.printDialog.pdfPath = pdf;
        batch.list().printButton()->click();
        // The print dialog was shown exactly once, for the one print.
        QCOMPARE(batch.run->fakes.printDialog.shownCount, 1);
        QCOMPARE(pageCount(pdf), 1);
        const QString text = pageText(pdf, 1);
        for (const char* expected : {"登録名", "URL", "銀行", "https://bank.example", "mail"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains(QStringLiteral("ﾛｸﾞｲﾝ名")));
        QVERIFY(text.indexOf(QStringLiteral("mail")) < text.indexOf(QStringLiteral("銀行")));
        batch.expectShown({});
        batch.expectNoProblems();
    }

    void printCommandOfTheMainWindow()
    {
        BatchRun batch({"t,l,p,,,,,"});
        const QString pdf = batch.folder.file(QStringLiteral("main.pdf"));
        batch.run->fakes.printDialog.pdfPath = pdf;
        const QString question =
            QStringLiteral("confirm: テーブルを印刷しますか？印刷はそのまま反映されますので、"
                           "サイズ（幅）の修正は各自でお願いします。");
        // No from the main window's command closes the list again ...
        batch.dialogs().queueAnswer(platform::Answer::No);
        batch.main().printBatchList();
        QVERIFY(!batch.list().isVisible());
        // ... from the list's own button it stays.
        batch.main().openBatchList();
        batch.dialogs().queueAnswer(platform::Answer::No);
        batch.list().printButton()->click();
        QVERIFY(batch.list().isVisible());
        // A cancelled print dialog prints nothing.
        batch.run->fakes.printDialog.cancel = true;
        batch.dialogs().queueAnswer(platform::Answer::Yes);
        batch.main().printBatchList();
        // The cancelled print dialog wrote no file.
        QVERIFY(!QFile::exists(pdf));
        batch.run->fakes.printDialog.cancel = false;
        batch.dialogs().queueAnswer(platform::Answer::Yes);
        batch.main().printBatchList();
        QCOMPARE(pageCount(pdf), 1);
        // All four prints asked the question, but only the two answered Yes reached the print
        // dialog, and only the one not cancelled wrote the PDF.
        batch.expectShown({question, question, question, question});
        QCOMPARE(batch.run->fakes.printDialog.shownCount, 2);

        // An empty store: only the message.
        batch.list().close();
        // With the store empty, the command shows only this message, without the print question.
        // That is why no answer is queued.
        batch.store().clear();
        batch.main().printBatchList();
        batch.expectShown({QStringLiteral("message: 1件も登録されておりません。")});
        batch.expectNoProblems();
    }

    // The PDF holds every password: written as the program's own files are.
    void aPdfIsPrivateAndReplacesTheOldFileWholeOrNotAtAll_data()
    {
        QTest::addColumn<bool>("diskFails");
        QTest::newRow("written") << false;
        QTest::newRow("the disk fills up") << true;
    }
    void aPdfIsPrivateAndReplacesTheOldFileWholeOrNotAtAll()
    {
        QFETCH(bool, diskFails);
        Options options;
        options.confirmActions = false;
        BatchRun batch({"t,l,secret-pw,,,,,"}, options);
        batch.main().openBatchList();
        const QString pdf = batch.folder.file(QStringLiteral("grid.pdf"));
        batch.folder.write(QStringLiteral("grid.pdf"), "the old file");
        // The old file is readable by everyone (0644). A written PDF must come out 0600, while a
        // failed write must leave the old file with its old contents and mode.
        QFile(pdf).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther);
        batch.run->fakes.printDialog.pdfPath = pdf;
        if (diskFails)
            write_faults::inject(write_faults::Step::Write, 100, pdf);
        batch.list().printButton()->click();
        // Cleared right after the print so that no later write in this test fails.
        write_faults::clear();
        if (diskFails) {
            QCOMPARE(batch.folder.read(QStringLiteral("grid.pdf")), QByteArray("the old file"));
            QCOMPARE(batch.dialogs().shown().size(), 1);
            QVERIFY2(batch.dialogs().shown().constFirst().startsWith(
                         QStringLiteral("error: 印刷を開始できませんでした。\n")),
                     qPrintable(batch.dialogs().shown().constFirst()));
            batch.dialogs().clearShown();
        } else {
            QVERIFY(pageText(pdf, 1).contains(QStringLiteral("secret-pw")));
            batch.expectShown({});
        }
        if (hasPosixModes())
            QCOMPARE(fileMode(pdf), diskFails ? 0644 : 0600);
        // Hidden files are listed too: no temporary or partial file may be left beside grid.pdf,
        // whether the write succeeded or failed.
        QCOMPARE(QDir(batch.folder.file(QString())).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("grid.pdf")}));
        batch.expectNoProblems();
    }

    void whileEncryptedAPdfIsToldOnceARunToHoldThePasswordsInClear()
    {
        Options options;
        options.confirmActions = false;
        options.encryptDataFile = true;
        BatchRun batch({"t,l,p,,,,,"}, options);
        batch.main().openBatchList();
        batch.run->fakes.printDialog.pdfPath = batch.folder.file(QStringLiteral("grid.pdf"));
        batch.list().printButton()->click();
        batch.expectShown({QStringLiteral(
            "message: データファイルは暗号化していますが、PDFファイルは暗号化されずに、"
            "パスワードも含めて誰でも読める形で保存されます。保存したファイルの扱いに注意して"
            "下さい。")});
        batch.dialogs().clearShown();
        // The second print in the same run shows no message, and still writes the PDF.
        batch.list().printButton()->click();
        batch.expectShown({});
        QCOMPARE(pageCount(batch.folder.file(QStringLiteral("grid.pdf"))), 1);
        batch.expectNoProblems();
    }

    void printFailureTellsTheReason()
    {
        Options options;
        options.confirmActions = false;
        BatchRun batch({"t,l,p,,,,,"}, options);
        batch.main().openBatchList();
        // A folder of that name cannot be made: a file has it.
        batch.folder.write(QStringLiteral("taken"), "a file");
        const QString pdf = batch.folder.file(QStringLiteral("taken/grid.pdf"));
        batch.run->fakes.printDialog.pdfPath = pdf;
        QTest::mouseClick(batch.list().printButton(), Qt::LeftButton);
        batch.expectShown({QStringLiteral("error: 印刷を開始できませんでした。\nディレクトリ") +
                           QDir::toNativeSeparators(batch.folder.file(QStringLiteral("taken"))) +
                           QStringLiteral("が作れません。")});
        // A failed print leaves the list open.
        QVERIFY(batch.list().isVisible());
        batch.expectNoProblems();
    }

    void csvSave()
    {
        BatchRun batch({"b,l1,pw1,https://x.example/?a=1,m1,g1,2024/01/01,",
                        sjis("a,ログイン,p,u,m,ジャンル,2024/01/02,2024/02/02")});
        batch.main().openBatchList();
        batch.list().editModeButton()->click();
        // The URL holds a quote and a comma. The CSV save wraps the field in quotes and doubles
        // each inner quote, giving "say ""hi"", bye".
        batch.edit(0, 3, QStringLiteral("say \"hi\", bye"));
        batch.list().sortByField(TAllEdit::Field::Title);
        const QString path = batch.folder.file(QStringLiteral("new.csv"));
        batch.dialogs().queueText(path);
        batch.list().csvSaveButton()->click();
        batch.expectShown({QStringLiteral("save: 名前を付けて保存"),
                           QStringLiteral("message: CSV形式に保存しました。")});
        // Rows are saved in the grid's sorted order, a before b, while the store below keeps b
        // first.
        QCOMPARE(batch.folder.read(QStringLiteral("new.csv")),
                 sjis("a,ログイン,p,u,m,ジャンル,2024/01/02,2024/02/02\r\n") +
                     "b,l1,pw1,\"say \"\"hi\"\", bye\",m1,g1,2024/01/01,\r\n");
        // The store keeps its own order.
        QCOMPARE(batch.store().title(0), QByteArray("b"));
        // An empty file name leaves the save dialog without saving, so no saved message follows.
        batch.dialogs().queueText(QString());
        batch.list().csvSaveButton()->click();
        batch.expectShown({QStringLiteral("save: 名前を付けて保存")});
        batch.expectNoProblems();
    }

    void csvSaveOfShownColumnsWithoutMessage()
    {
        Options options = withBatchFields(false, true, false, false, false, false, true);
        options.confirmActions = false;
        // The flags leave the title, the password and the last field. The saved title is trimmed
        // from " t " to t, and row 1's empty last field gives "t,p,".
        BatchRun batch({" t ,l,p,u,m,g,r,", "t2,l,p2,u,m,g,r,f"}, options);
        batch.main().openBatchList();
        // The sub folder does not exist yet; the save creates it.
        const QString path = batch.folder.file(QStringLiteral("sub/few.txt"));
        batch.dialogs().queueText(path);
        batch.list().csvSaveButton()->click();
        // Unlike csvSave, which keeps the default options, this save shows no saved message.
        batch.expectShown({QStringLiteral("save: 名前を付けて保存")});
        QCOMPARE(batch.folder.read(QStringLiteral("sub/few.txt")),
                 QByteArray("t,p,\r\nt2,p2,f\r\n"));
        batch.expectNoProblems();
    }
};

QTEST_MAIN(TestBatchPrint)
#include "test_batch_print.moc"
