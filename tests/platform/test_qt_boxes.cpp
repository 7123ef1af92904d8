// The platform's real boxes and help viewer: what they show of outside text,
// the links the help file may open, and the window gate the program's lock
// holds shut.
#include "platform/fake/fake_platform.h"
#include "platform/qt_services.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

namespace {

// Text a CSV import can bring into a title or a field.
const QString markup = QStringLiteral("<a href=\"file:///etc/hostname\">x</a>");

// Runs `box` on the boxes, and `whileOpen` once the box is up; then closes it.
void whileABoxIsOpen(const std::function<void(platform::QtDialogs&)>& box,
                     const std::function<void(QWidget*)>& whileOpen)
{
    platform::WindowGate gate;
    platform::QtDialogs dialogs(gate);
    // The box blocks in its own event loop, and a zero-delay timer fires inside that loop once the
    // box is up.
    QTimer::singleShot(0, [&] {
        // With no modal box open, whileOpen gets null and no key is sent.
        QWidget* open = QApplication::activeModalWidget();
        whileOpen(open);
        if (open)
            QTest::keyClick(open, Qt::Key_Escape);
    });
    // This call returns only after the timer's Escape closes the box.
    box(dialogs);
}

QTextBrowser* helpWindow()
{
    // The viewer is found by its object name; qobject_cast gives null if that window is not a
    // QTextBrowser.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("helpViewer"))
            return qobject_cast<QTextBrowser*>(window);
    }
    return nullptr;
}

} // namespace

class TestQtBoxes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyBoxShowsOutsideTextAsPlainText_data()
    {
        using Box = std::function<void(platform::QtDialogs&)>;
        QTest::addColumn<Box>("box");
        // Each row runs one kind of box with the markup as its text or prompt.
        QTest::newRow("message") << Box([](platform::QtDialogs& d) { d.message(markup); });
        QTest::newRow("error") << Box([](platform::QtDialogs& d) { d.error(markup); });
        QTest::newRow("confirm") << Box([](platform::QtDialogs& d) { d.confirm(markup); });
        QTest::newRow("confirmDefaultNo")
            << Box([](platform::QtDialogs& d) { d.confirmDefaultNo(markup); });
        QTest::newRow("confirmWithCancel")
            << Box([](platform::QtDialogs& d) { d.confirmWithCancel(markup); });
        QTest::newRow("input box prompt") << Box(
            [](platform::QtDialogs& d) { d.inputBox(QStringLiteral("c"), markup, QString()); });
        QTest::newRow("password box prompt")
            << Box([](platform::QtDialogs& d) { d.passwordBox(markup); });
    }
    void everyBoxShowsOutsideTextAsPlainText()
    {
        using Box = std::function<void(platform::QtDialogs&)>;
        QFETCH(Box, box);
        QStringList labels;
        whileABoxIsOpen(box, [&](QWidget* open) {
            // If no box opened, labels stays empty and the compare below fails.
            if (!open)
                return;
            // Exactly one label must hold the markup as plain text. A rich-text label would make
            // the link clickable, and a second label showing it would fail too.
            for (QLabel* label : open->findChildren<QLabel*>()) {
                if (label->text() == markup)
                    labels.append(label->textFormat() == Qt::PlainText ? QStringLiteral("plain")
                                                                       : QStringLiteral("rich"));
            }
        });
        QCOMPARE(labels, QStringList{QStringLiteral("plain")});
    }

    void theBoxesGiveTheirClosingAnswerOnEsc()
    {
        // Starting from Yes means an answer that was never set would fail both compares.
        platform::Answer answer = platform::Answer::Yes;
        whileABoxIsOpen([&](platform::QtDialogs& d) { answer = d.confirmWithCancel(markup); },
                        [](QWidget*) {});
        // Escape gives Cancel on the three-button box and No on the two-button one.
        QCOMPARE(answer, platform::Answer::Cancel);
        whileABoxIsOpen([&](platform::QtDialogs& d) { answer = d.confirm(markup); },
                        [](QWidget*) {});
        QCOMPARE(answer, platform::Answer::No);
    }

    void theHelpFileOpensOnlyWebAndMailLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        // Each row gives the link and what the shell should be asked to open; an empty value means
        // nothing.
        QTest::newRow("https") << "https://example.org/help"
                               << "https://example.org/help";
        QTest::newRow("http") << "http://example.org/"
                              << "http://example.org/";
        QTest::newRow("mail") << "mailto:help@example.org?subject=Hi"
                              << "mailto:help@example.org?subject=Hi";
        // A mail link asking to attach a file is refused even though its scheme is allowed.
        QTest::newRow("mail attaching a file") << "mailto:x@example.org?attach=/etc/passwd"
                                               << "";
        QTest::newRow("file") << "file:///etc/hostname"
                              << "";
        QTest::newRow("ftp") << "ftp://files.example.org/"
                             << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("another local file") << "other.html"
                                            << "";
        QTest::newRow("a place in the file") << "#topic2"
                                             << "";
    }
    void theHelpFileOpensOnlyWebAndMailLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QTemporaryDir folder;
        const QString helpFile = folder.filePath(QStringLiteral("tvlx.hlp"));
        QFile file(helpFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The link comes first and is followed by 200 paragraphs, so "topic2" lies below the first
        // screen and a jump to it moves the scroll bar.
        file.write(QStringLiteral("<html><body><a name=\"contents\"></a>"
                                  "<p><a href=\"%1\">link</a></p>%2<a name=\"topic2\"></a>"
                                  "<p>topic 2</p></body></html>")
                       .arg(link, QStringLiteral("<p>text</p>").repeated(200))
                       .toUtf8());
        file.close();
        platform::WindowGate gate;
        platform::FakeShell shell;
        {
            // The viewer lives only in this scope; its window must be gone once it ends.
            platform::QtHelpViewer viewer(gate, shell);
            viewer.showContents(helpFile);
            QTextBrowser* browser = helpWindow();
            QVERIFY(browser && browser->isVisible());
            const QUrl before = browser->source();
            // The keyboard's way to a link: Tab to it, Enter follows it.
            browser->setFocus();
            QTest::keyClick(browser, Qt::Key_Tab);
            // The position is read after Tab, since focusing the link may scroll the view by
            // itself.
            const int scrolledTo = browser->verticalScrollBar()->value();
            QTest::keyClick(browser, Qt::Key_Return);
            // FakeShell records each URL it is asked to open instead of opening it.
            QCOMPARE(shell.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
            // Only a place in the file moves the view.
            QCOMPARE(browser->verticalScrollBar()->value() > scrolledTo,
                     link == QStringLiteral("#topic2"));
            // The help file stays as it was.
            QCOMPARE(browser->source().adjusted(QUrl::RemoveFragment),
                     before.adjusted(QUrl::RemoveFragment));
        }
        // Destroying the viewer leaves no help window behind.
        QVERIFY(!helpWindow());
    }

    void theHelpStaysHiddenWhileTheGateIsShut()
    {
        QTemporaryDir folder;
        const QString helpFile = folder.filePath(QStringLiteral("tvlx.hlp"));
        QFile file(helpFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body>help</body></html>");
        file.close();
        platform::WindowGate gate;
        platform::FakeShell shell;
        platform::QtHelpViewer viewer(gate, shell);
        gate.shut();
        // While the gate is shut, the help window is either not made or stays hidden.
        viewer.showTopic(helpFile, 3);
        QVERIFY(!helpWindow() || !helpWindow()->isVisible());
        gate.open();
        // After the gate opens, the same request shows the window.
        viewer.showTopic(helpFile, 3);
        QVERIFY(helpWindow() && helpWindow()->isVisible());
    }
};

QTEST_MAIN(TestQtBoxes)
#include "test_qt_boxes.moc"
