// The tool-bar pictures of the main window and the batch list: every button
// has one, and it is drawn afresh at a 2x scale rather than enlarged.
#include "fixtures.h"

#include "ui/batch/all_edit_form.h"
#include "ui/main/main_form.h"

#include <QTest>
#include <QToolButton>

class TestPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls cleanup after each test, so every row of every test passes through this check.
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void toolButtonsHaveCrispPictures_data()
    {
        QTest::addColumn<bool>("batchList");
        QTest::newRow("main window") << false;
        QTest::newRow("batch list") << true;
    }
    void toolButtonsHaveCrispPictures()
    {
        QFETCH(bool, batchList);
        WorkFolder folder;
        ProgramRun run(folder);
        // The two window types differ, so both sides are cast to QWidget to give the conditional
        // operator one type.
        QWidget* window = batchList ? static_cast<QWidget*>(run.windows().allEdit)
                                    : static_cast<QWidget*>(run.windows().mainForm);
        // The anchored pattern matches only whole object names: ToolButton with digits, any word
        // ending in B, or exactly Help.
        const QList<QToolButton*> buttons = window->findChildren<QToolButton*>(
            QRegularExpression(QStringLiteral("^(ToolButton\\d+|\\w+B|Help)$")));
        // The counts are fixed, so a button added, removed or renamed out of the pattern fails
        // here.
        QCOMPARE(buttons.size(), batchList ? 14 : 9);
        for (QToolButton* button : buttons) {
            const QIcon icon = button->icon();
            QVERIFY2(!icon.isNull(), qPrintable(button->objectName()));
            for (qreal scale : {1.0, 2.0}) {
                const QPixmap picture = icon.pixmap(QSize(16, 16), scale);
                // At scale 2.0 the pixmap must be 32x32 device pixels.
                QCOMPARE(picture.size(), QSize(16, 16) * scale);
                // Something is drawn, not an empty square.
                const QImage image = picture.toImage();
                int drawn = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        drawn += qAlpha(image.pixel(x, y)) > 0;
                // More drawn pixels than one row holds: over 16 of 256 at scale 1, over 32 of 1024
                // at scale 2.
                QVERIFY2(drawn > image.width(), qPrintable(button->objectName()));
            }
        }
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
