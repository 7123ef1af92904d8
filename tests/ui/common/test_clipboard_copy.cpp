// The program's copy on the clipboard: taken off by its countdown or on
// demand, and only while it is still there.
#include "platform/fake/fake_platform.h"
#include "ui/common/clipboard_copy.h"

#include <QTest>

using platform::Clipboard;

class TestClipboardCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With nothing copied after put, takeOff clears once. Another text, an empty text, or our text
    // with a trailing space each count as a later copy and are left as they are, so the match is
    // on the exact text.
    void takingOffLeavesWhatWasCopiedSince_data()
    {
        QTest::addColumn<bool>("copiedSince");
        QTest::addColumn<QString>("since");
        QTest::addColumn<bool>("stillOurs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing copied since") << false << QString() << true << QString();
        QTest::newRow("another text") << true << "theirs" << false << "theirs";
        QTest::newRow("an empty text") << true << "" << false << "";
        QTest::newRow("our text with a space") << true << "s3cret " << false << "s3cret ";
    }
    void takingOffLeavesWhatWasCopiedSince()
    {
        QFETCH(bool, copiedSince);
        QFETCH(QString, since);
        QFETCH(bool, stillOurs);
        QFETCH(QString, expected);
        platform::FakeClipboard clipboard;
        platform::FakeClock clock;
        ClipboardCopy copy(clipboard, clock);
        // A zero count starts no countdown, so only takeOff can clear this copy.
        copy.put(QStringLiteral("s3cret"), Clipboard::Content::Secret, 0);
        QCOMPARE(clipboard.lastContent(), Clipboard::Content::Secret);
        if (copiedSince)
            clipboard.setText(since, Clipboard::Content::Plain);
        QCOMPARE(copy.stillOnClipboard(), stillOurs);

        copy.takeOff();
        QCOMPARE(clipboard.text(), expected);
        // Clearing happens only while our text is still there; either way the copy is no longer
        // ours afterward.
        QCOMPARE(clipboard.clearCount(), stillOurs ? 1 : 0);
        QVERIFY(!copy.stillOnClipboard());
    }

    void theCountRunsFromTheLastCopy_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("secondCopyAfter"); // -1: no second copy
        QTest::newRow("one copy") << 30 << -1;
        QTest::newRow("a second copy restarts the count") << 30 << 20;
        QTest::newRow("one second") << 1 << -1;
    }
    void theCountRunsFromTheLastCopy()
    {
        QFETCH(int, seconds);
        QFETCH(int, secondCopyAfter);
        platform::FakeClipboard clipboard;
        platform::FakeClock clock;
        ClipboardCopy copy(clipboard, clock);
        // Traced for 30 seconds with a second copy at 20: the count restarts, the text is still
        // there at 20 + 29 = 49 seconds and gone at 50.
        copy.put(QStringLiteral("first"), Clipboard::Content::Plain, seconds);
        QString last = QStringLiteral("first");
        if (secondCopyAfter >= 0) {
            clock.advanceSeconds(secondCopyAfter);
            last = QStringLiteral("second");
            copy.put(last, Clipboard::Content::Plain, seconds);
        }
        // With one second, this advance is zero and the next one clears.
        clock.advanceSeconds(seconds - 1);
        QCOMPARE(clipboard.text(), last);
        clock.advanceSeconds(1);
        QCOMPARE(clipboard.text(), QString());
        QCOMPARE(clipboard.clearCount(), 1);
        // The expired countdown is not left running.
        QCOMPARE(clock.runningCountdowns(), 0);
    }

    // A later copy with a zero count cancels the earlier 30-second countdown, so an hour on the
    // second text is still there and nothing was cleared.
    void aCopyWithoutClearingStopsTheCount()
    {
        platform::FakeClipboard clipboard;
        platform::FakeClock clock;
        ClipboardCopy copy(clipboard, clock);
        copy.put(QStringLiteral("first"), Clipboard::Content::Plain, 30);
        copy.put(QStringLiteral("second"), Clipboard::Content::Plain, 0);
        QCOMPARE(clock.runningCountdowns(), 0);
        clock.advanceSeconds(3600);
        QCOMPARE(clipboard.text(), QStringLiteral("second"));
        QCOMPARE(clipboard.clearCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClipboardCopy)
#include "test_clipboard_copy.moc"
