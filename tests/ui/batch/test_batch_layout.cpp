// Sorting in its three direction modes, the width rules and the grid lines.
#include "batch_fixture.h"

#include "ui/batch/grid_line_delegate.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QToolButton>

namespace {

// Reads one column's cell texts from top to bottom through cellText, so a whole column's order can
// be checked with a single QCOMPARE.
QStringList column(BatchGrid& grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
        texts.append(grid.cellText(row, column));
    return texts;
}

// Four entries of eight comma-separated fields. The titles differ in case ("Apple" against
// "apple2"), and two entries leave the last field, RefDay, empty; the RefDay sort checks depend on
// those empty fields.
const QList<QByteArray> mixedEntries{
    "banana,l,p,u,m,g,2024/01/10,2024/02/01", "Apple,l,p,u,m,g,2023/12/31,",
    "cherry,l,p,u,m,g,2024/01/02,2024/01/15", "apple2,l,p,u,m,g,2024/01/09,"};

// The bounds of the dark pixels (text, not lines or background) in `area`.
QRect inkBounds(const QImage& image, const QRect& area)
{
    // Starts as a null rectangle. Uniting it with each dark pixel grows it to the smallest
    // rectangle that covers them all. It stays null when no pixel in the area is darker than gray
    // 96.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 96)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

class TestBatchLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // In alternating mode each field keeps its own next direction. The first sort on a field goes
    // up, the next goes down, and sorting another field in between leaves that direction alone.
    void alternationPerField()
    {
        BatchRun run(mixedEntries);
        run.main().openBatchList();
        const QStringList ascending{"Apple", "apple2", "banana", "cherry"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());

        // Runs after each test function and checks that every dialog the test opened was answered.
        run.list().sortItem(TAllEdit::Field::Title)->trigger();
        QCOMPARE(column(run.grid(), 0), ascending);
        QVERIFY(run.list().writeBackButton()->isEnabled());
        run.list().sortItem(TAllEdit::Field::Title)->trigger();
        QCOMPARE(column(run.grid(), 0), descending);
        // RegDay in between keeps its own direction and leaves the Title's alone.
        run.list().sortItem(TAllEdit::Field::RegDay)->trigger();
        QCOMPARE(column(run.grid(), 6),
                 (QStringList{"2023/12/31", "2024/01/02", "2024/01/09", "2024/01/10"}));
        run.list().sortItem(TAllEdit::Field::Title)->trigger();
        QCOMPARE(column(run.grid(), 0), ascending);
        // One character per field, from Title at index 0 to RefDay at index 7. Title was sorted
        // up, then down, then up, so it goes down next. RegDay was sorted up once, so it also goes
        // down next. The other six are still untouched and go up, which gives "daaaaada".
        QCOMPARE(run.nextSortDirections(), QStringLiteral("daaaaada"));
        // Empty RefDays first going up, last going down.
        run.list().sortItem(TAllEdit::Field::RefDay)->trigger();
        QCOMPARE(column(run.grid(), 7), (QStringList{"", "", "2024/01/15", "2024/02/01"}));
        run.list().sortItem(TAllEdit::Field::RefDay)->trigger();
        QCOMPARE(column(run.grid(), 7), (QStringList{"2024/02/01", "2024/01/15", "", ""}));
        run.expectNoProblems();
    }

    // AscendingOnly and DescendingOnly sort every time in one direction. The mode items behave as
    // an exclusive group: checking one unchecks Alternate.
    void fixedDirectionModes()
    {
        BatchRun run(mixedEntries);
        run.main().openBatchList();
        run.list().sortModeItem(TAllEdit::SortMode::AscendingOnly)->trigger();
        QVERIFY(run.list().sortModeItem(TAllEdit::SortMode::AscendingOnly)->isChecked());
        QVERIFY(!run.list().sortModeItem(TAllEdit::SortMode::Alternate)->isChecked());
        // Three sorts in a row all leave "Apple" first, so a repeated sort never flips the
        // direction in this mode.
        for (int click = 0; click < 3; ++click) {
            run.list().sortByField(TAllEdit::Field::Title);
            QCOMPARE(column(run.grid(), 0).first(), QStringLiteral("Apple"));
        }
        run.list().sortModeItem(TAllEdit::SortMode::DescendingOnly)->trigger();
        run.list().sortByField(TAllEdit::Field::Password);
        run.list().sortByField(TAllEdit::Field::Title);
        QCOMPARE(column(run.grid(), 0).first(), QStringLiteral("cherry"));
        // Back to alternating: the last sort stored "ascending next" for the Title.
        run.list().sortModeItem(TAllEdit::SortMode::Alternate)->trigger();
        run.list().sortByField(TAllEdit::Field::Title);
        QCOMPARE(column(run.grid(), 0).first(), QStringLiteral("Apple"));
        run.list().sortByField(TAllEdit::Field::Title);
        QCOMPARE(column(run.grid(), 0).first(), QStringLiteral("cherry"));
        run.expectNoProblems();
    }

    // Both runs hold the same three titles in different input orders. Equal results mean the case
    // decides ties, rather than the order the rows came in.
    void tiesAreOrderedByCase()
    {
        // Whatever order the rows come in, texts equal but for case sort the same way.
        const QList<QByteArray> one{"abc,l,p,,,,,", "ABC,l,p,,,,,", "Abc,l,p,,,,,"};
        const QList<QByteArray> other{"Abc,l,p,,,,,", "abc,l,p,,,,,", "ABC,l,p,,,,,"};
        BatchRun first(one);
        first.main().openBatchList();
        first.list().sortByField(TAllEdit::Field::Title);
        BatchRun second(other);
        second.main().openBatchList();
        second.list().sortByField(TAllEdit::Field::Title);
        QCOMPARE(column(first.grid(), 0), column(second.grid(), 0));
        first.expectNoProblems();
        second.expectNoProblems();
    }

    // With the first withBatchFields flag off, the Login column is hidden and grid column 1 holds
    // the passwords. The Password sort moves whole rows: pw1, pw2 and pw3 belong to c, b and a, so
    // the titles come out as c, b, a.
    void hiddenFieldSortsItsOwnColumn()
    {
        BatchRun run({"b,l1,pw2,,,,,", "a,l2,pw3,,,,,", "c,l3,pw1,,,,,"},
                     withBatchFields(false, true, true, true, true, true, true));
        run.main().openBatchList();
        QVERIFY(!run.list().sortItem(TAllEdit::Field::Login)->isVisible());
        run.list().sortItem(TAllEdit::Field::Password)->trigger();
        QCOMPARE(column(run.grid(), 1), (QStringList{"pw1", "pw2", "pw3"}));
        QCOMPARE(column(run.grid(), 0), (QStringList{"c", "b", "a"}));
        // Only reload: write-back needs every column.
        QVERIFY(run.list().reloadButton()->isEnabled());
        QVERIFY(!run.list().writeBackButton()->isEnabled());
        run.expectNoProblems();
    }

    void widthRules()
    {
        // The title is wider than its header, so column 0 is sized by its cell. The one-letter
        // login "x" is narrower than its header, so column 1 is sized by the header text (checked
        // at 142).
        BatchRun run({"a-much-longer-title-than-the-header,x,p,,,,2024/01/01,"});
        run.main().openBatchList();
        TAllEdit& list = run.list();
        QHeaderView* header = list.gridView()->horizontalHeader();
        const QFontMetrics metrics(list.gridFont());
        const int title =
            metrics.horizontalAdvance(QStringLiteral("a-much-longer-title-than-the-header"));
        // Column 1's header text, including its surrounding spaces, since the header text counts
        // toward the width.
        const int login = metrics.horizontalAdvance(QStringLiteral(" ﾛｸﾞｲﾝ名 "));
        const int url = metrics.horizontalAdvance(QStringLiteral(" URL "));
        QVERIFY(login > metrics.horizontalAdvance(QStringLiteral("x")));

        // The build's rule: widest text + 15, the header text included.
        QCOMPARE(header->sectionSize(0), title + 15);
        QCOMPARE(header->sectionSize(1), login + 15);
        QCOMPARE(header->sectionSize(3), url + 15);
        // The window's width is the sum of the eight column widths plus 20.
        int total = 0;
        for (int c = 0; c < 8; ++c)
            total += header->sectionSize(c);
        QCOMPARE(list.width(), total + 20);
        QCOMPARE(list.rowHeight(), 18);
        QCOMPARE(header->height(), 18);

        const int windowWidth = list.width();
        // Tight widths use the widest text plus 5 and 16-pixel rows and header, but the window
        // keeps the width it opened with.
        list.tightWidthsItem()->trigger();
        QCOMPARE(header->sectionSize(0), title + 5);
        QCOMPARE(header->sectionSize(1), login + 5);
        QCOMPARE(list.rowHeight(), 16);
        QCOMPARE(header->height(), 16);
        QCOMPARE(list.width(), windowWidth);

        // Equal widths set every column to 80 and keep the tight row height of 16.
        list.equalWidthsItem()->trigger();
        for (int c = 0; c < 8; ++c)
            QCOMPARE(header->sectionSize(c), 80);
        QCOMPARE(list.rowHeight(), 16);

        // Clicking the button itself goes back to widest text plus 15 and 18-pixel rows.
        list.widthsButton()->click(); // the button itself: comfortable widths
        QCOMPARE(header->sectionSize(0), title + 15);
        QCOMPARE(list.rowHeight(), 18);
        run.expectNoProblems();
    }

    // At the width the build gives the window, every tool button is shown
    // whole inside it, none covering another.
    void toolBarShowsEveryButtonAtTheOpeningWidth_data()
    {
        QTest::addColumn<Options>("options");
        QTest::newRow("every field") << Options();
        QTest::newRow("title only")
            << withBatchFields(false, false, false, false, false, false, false);
    }
    // Each button must be visible and lie wholly inside the list. It is also tested against the
    // rectangles of all the earlier buttons, so every pair is checked once for overlap.
    void toolBarShowsEveryButtonAtTheOpeningWidth()
    {
        QFETCH(Options, options);
        BatchRun run({"a,l,p,u,m,g,2024/01/01,", "b,l,p,u,m,g,2024/01/01,"}, options);
        run.main().openBatchList();
        TAllEdit& list = run.list();
        // Waits until the window is exposed and pending events have run, so that the tool bar
        // layout has settled before any geometry is read.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCoreApplication::processEvents();
        QList<QRect> taken;
        for (QToolButton* button : run.toolButtons()) {
            QVERIFY2(button->isVisible(), qPrintable(button->text()));
            // The button's corner is mapped into the list's coordinates, so its rectangle can be
            // compared with list.rect() and with the other buttons.
            const QRect rect(button->mapTo(&list, QPoint(0, 0)), button->size());
            QVERIFY2(list.rect().contains(rect), qPrintable(button->text()));
            for (const QRect& other : taken)
                QVERIFY2(!other.intersects(rect), qPrintable(button->text()));
            taken.append(rect);
        }
        run.expectNoProblems();
    }

    // Once its header is cleared, column 3 has no text at all, because the entry's URL field is
    // empty. Comfortable fitting then gives it 100 and tight fitting gives it 80.
    void emptyColumnTakesTheDefaultWidth()
    {
        BatchRun run({"t,l,p,,,,,"});
        run.main().openBatchList();
        QHeaderView* header = run.list().gridView()->horizontalHeader();
        run.grid().setHeader(3, QString());
        run.list().fitWidthsComfortable();
        QCOMPARE(header->sectionSize(3), 100);
        run.list().setEqualWidths();
        run.list().fitWidthsTight();
        QCOMPARE(header->sectionSize(3), 80);
        run.expectNoProblems();
    }

    // A width of 0 means no lines. All widths stay below the 8-pixel limit on counting, so a line
    // that is too wide still fails the comparison.
    void gridLineWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("none") << 0;
        QTest::newRow("standard") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("five") << 5;
    }
    void gridLineWidths()
    {
        QFETCH(int, width);
        BatchRun run({"t1,l,p,,,,,", "t2,l,p,,,,,", "t3,l,p,,,,,"});
        run.main().openBatchList();
        run.list().gridLineItem(width)->trigger();
        QCOMPARE(run.list().gridLineWidth(), width);
        QTableView* view = run.list().gridView();
        // Moves the current cell to row 2, away from the measured cell in row 0 column 1, so that
        // cell is drawn in its plain state.
        view->setCurrentIndex(run.grid().index(2, 0));
        const QRect cell = view->visualRect(run.grid().index(0, 1));
        const QImage image = view->viewport()->grab().toImage();
        const QColor line = GridLineDelegate::lineColor();
        // Count line-coloured pixels leftwards from the cell's right edge, in
        // the middle of the cell's height.
        int lineCount = 0;
        // Looks at no more than 8 pixels. A width of 0 passes only if the cell's rightmost pixel
        // is not line-coloured.
        for (int x = cell.right(); x > cell.right() - 8; --x) {
            if (image.pixelColor(x, cell.center().y()) != line)
                break;
            ++lineCount;
        }
        QCOMPARE(lineCount, width);
        // The view's real row height has to follow the height the list reports for the current
        // width mode.
        QCOMPARE(view->rowHeight(0), run.list().rowHeight());

        // The header row has the data rows' height and lines of the same
        // width, on its right and bottom edges.
        QHeaderView* header = view->horizontalHeader();
        QCOMPARE(header->height(), run.list().rowHeight());
        const QImage headerImage = header->grab().toImage();
        // The x coordinate of the last pixel of column 1's header section, where its right-hand
        // line ends.
        const int right = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
        // Counts consecutive line-coloured pixels from `from` in steps of `step`. It stops at 8,
        // at the image edge, or at the first pixel of another colour.
        const auto countLine = [&](QPoint from, QPoint step) {
            int count = 0;
            for (QPoint at = from; count < 8 && headerImage.rect().contains(at); at += step) {
                if (headerImage.pixelColor(at) != line)
                    break;
                ++count;
            }
            return count;
        };
        // The right-hand line, counted leftwards at half the header's height.
        QCOMPARE(countLine({right, header->height() / 2}, {-1, 0}), width);
        // The bottom line, counted upwards one pixel inside column 1's left edge.
        QCOMPARE(countLine({header->sectionViewportPosition(1) + 1, header->height() - 1}, {0, -1}),
                 width);
        run.expectNoProblems();
    }

    // At the tightest widths and any line width, the widest text of a column
    // is drawn whole: as wide and as tall (descenders included) as the same
    // text drawn alone in the grid's font.
    void tightColumnShowsItsWidestTextWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("standard lines") << 1;
        QTest::newRow("no lines") << 0;
        QTest::newRow("lines of three") << 3;
        QTest::newRow("lines of five") << 5;
    }
    void tightColumnShowsItsWidestTextWhole()
    {
        QFETCH(int, width);
        // g, j, p, q and y all have descenders, so a cell that clips the text's bottom would give
        // a shorter ink height.
        const QString widest = QStringLiteral("gjpqy@alice.example");
        BatchRun run({"t1,gjpqy@alice.example,p,,,,,", "t2,bob,p,,,,,"});
        run.main().openBatchList();
        run.list().gridLineItem(width)->trigger();
        run.list().fitWidthsTight();
        QTableView* view = run.list().gridView();
        // Moving the current cell to row 1 and then clearing the selection leaves the measured row
        // 0 cell unhighlighted, so only its text is darker than the threshold.
        view->setCurrentIndex(run.grid().index(1, 0));
        view->clearSelection();
        const QImage image = view->viewport()->grab().toImage();
        const QRect drawn = inkBounds(image, view->visualRect(run.grid().index(0, 1)));

        // A reference drawing in the view's font, black on white, with room on every side, so its
        // ink bounds are the full text.
        QImage alone(400, 60, QImage::Format_RGB32);
        alone.fill(Qt::white);
        QPainter painter(&alone);
        painter.setFont(view->font());
        painter.setPen(Qt::black);
        painter.drawText(QRect(20, 0, 380, 60), Qt::AlignLeft | Qt::AlignVCenter, widest);
        painter.end();
        const QRect expected = inkBounds(alone, alone.rect());
        QVERIFY(!expected.isEmpty());
        // Only sizes are compared, because the text sits at different offsets in the cell and in
        // the reference image.
        QCOMPARE(drawn.size(), expected.size());
        run.expectNoProblems();
    }

    // A line width chosen before the list is built again stays at 4 after openBatchList runs a
    // second time.
    void lineWidthSurvivesABuild()
    {
        BatchRun run({"t1,l,p,,,,,"});
        run.main().openBatchList();
        run.list().gridLineItem(4)->trigger();
        run.main().openBatchList();
        QCOMPARE(run.list().gridLineWidth(), 4);
        run.expectNoProblems();
    }
};

// Supplies main(): it creates the application and runs every private slot as a test, each _data
// slot feeding the rows of its test.
QTEST_MAIN(TestBatchLayout)
#include "test_batch_layout.moc"
