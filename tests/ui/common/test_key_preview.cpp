// The key preview: a window's handlers see the keys of its own widgets first,
// and only those.
#include "ui/common/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window with two line edits whose previews log what they see.
struct PreviewedWindow {
    // The two edits are children of the window, which is shown before any preview is attached.
    explicit PreviewedWindow(const QString& name)
    {
        window->setObjectName(name);
        auto* rows = new QVBoxLayout(window.get());
        rows->addWidget(first);
        rows->addWidget(second);
        window->show();
    }

    // Logs "<window>:<preview>:<key text>:<target>" and takes the key when
    // `takes` says so.
    void preview(QEvent::Type type, const QString& name, bool takes)
    {
        // The handler returns takes; true keeps the key from earlier previews and from the widget.
        // It captures this, so the struct must stay where it was built while keys can arrive. It
        // reads log at each call, so reassigning log later redirects it.
        new KeyPreview(window.get(), type,
                       [this, name, takes, type](QKeyEvent* event, QWidget* target) {
                           log->append(QStringLiteral("%1:%2:%3:%4")
                                           .arg(window->objectName(), name,
                                                type == QEvent::KeyPress ? "press" : "release",
                                                event->text() + "@" + target->objectName()));
                           return takes;
                       });
    }

    // Shared, so several windows can log into one list and a test can keep the list after the
    // window is destroyed.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    // Declared before first and second, whose initializers parent the edits to it; resetting it
    // deletes the window together with both edits.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* first = new QLineEdit(window.get());
    QLineEdit* second = new QLineEdit(window.get());
};

} // namespace

class TestKeyPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysGoToTheirOwnWindowsPreviews_data()
    {
        QTest::addColumn<bool>("inSecondWindow");
        QTest::newRow("first window") << false;
        QTest::newRow("second window") << true;
    }
    void keysGoToTheirOwnWindowsPreviews()
    {
        QFETCH(bool, inSecondWindow);
        PreviewedWindow a(QStringLiteral("A"));
        PreviewedWindow b(QStringLiteral("B"));
        a.first->setObjectName(QStringLiteral("a1"));
        b.first->setObjectName(QStringLiteral("b1"));
        // Both windows log into A's list, so a key typed in one window must show up only from that
        // window's previews.
        for (PreviewedWindow* w : {&a, &b}) {
            w->log = a.log;
            w->preview(QEvent::KeyPress, QStringLiteral("press"), false);
            w->preview(QEvent::KeyRelease, QStringLiteral("release"), false);
        }
        // keyClick sends a press and a release, so the typing window logs two lines, one per
        // preview.
        QLineEdit* typedInto = inSecondWindow ? b.first : a.first;
        QTest::keyClick(typedInto, Qt::Key_X);
        const QString window = inSecondWindow ? "B" : "A";
        const QString at = "x@" + typedInto->objectName();
        QCOMPARE(*a.log,
                 QStringList({window + ":press:press:" + at, window + ":release:release:" + at}));
        // Not taken: the edit got the key.
        QCOMPARE(typedInto->text(), QStringLiteral("x"));
    }

    // The preview added last sees the key first; taking the key stops both the earlier preview and
    // the edit.
    void theLatestPreviewLooksFirstAndATakenKeyGoesNoFurther_data()
    {
        QTest::addColumn<bool>("latestTakes");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("text");
        QTest::newRow("latest takes it") << true << QStringList{"A:latest:press:y@edit"} << "";
        QTest::newRow("latest passes it on")
            << false << QStringList{"A:latest:press:y@edit", "A:earlier:press:y@edit"} << "y";
    }
    void theLatestPreviewLooksFirstAndATakenKeyGoesNoFurther()
    {
        QFETCH(bool, latestTakes);
        QFETCH(QStringList, seen);
        QFETCH(QString, text);
        PreviewedWindow a(QStringLiteral("A"));
        a.first->setObjectName(QStringLiteral("edit"));
        a.preview(QEvent::KeyPress, QStringLiteral("earlier"), false);
        a.preview(QEvent::KeyPress, QStringLiteral("latest"), latestTakes);
        QTest::keyPress(a.first, Qt::Key_Y);
        QCOMPARE(*a.log, seen);
        QCOMPARE(a.first->text(), text);
    }

    // After A's window is destroyed, a key in B reaches no preview of A. B has no previews, so its
    // edit takes the key.
    void aClosedWindowsPreviewsAreGone()
    {
        PreviewedWindow a(QStringLiteral("A"));
        a.preview(QEvent::KeyPress, QStringLiteral("press"), true);
        auto log = a.log;
        a.window.reset();
        PreviewedWindow b(QStringLiteral("B"));
        b.first->setObjectName(QStringLiteral("b1"));
        QTest::keyPress(b.first, Qt::Key_Z);
        QVERIFY(log->isEmpty());
        QCOMPARE(b.first->text(), QStringLiteral("z"));
    }
};

QTEST_MAIN(TestKeyPreview)
#include "test_key_preview.moc"
