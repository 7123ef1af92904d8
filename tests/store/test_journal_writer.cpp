// The journal file: its name and its form. The writer's worker: only the newest
// waiting text is written, the user's thread never waits for the disk, and a
// failure is signalled once.
#include "fixtures.h"
#include "write_faults.h"

#include "store/files/file_error.h"
#include "store/files/recovery_journal.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Holds every making of the bytes until the test lets it go, and lists what
// was made.
class Gate {
public:
    // The bytes for `text`, once the gate is open.
    std::function<QByteArray()> bytesOf(QByteArray text)
    {
        // The lambda keeps a copy of text and a pointer to this gate, so the gate must outlive
        // every writer that may still call it.
        return [this, text] { return make(text); };
    }
    // Runs on the writer's worker thread. It records the text and wakes waiters before blocking,
    // so waitForMakings sees a making that is still held.
    QByteArray make(const QByteArray& text)
    {
        std::unique_lock lock(mutex_);
        seen_.append(text);
        changed_.notify_all();
        // The wait releases the mutex while blocked, so open() and seen() can take it from the
        // test thread.
        changed_.wait(lock, [this] { return open_; });
        return "bytes of " + text;
    }
    // The gate never closes again: held makings and any later ones return at once.
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until `count` makings have begun.
    void waitForMakings(int count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return seen_.size() >= count; });
    }
    QList<QByteArray> seen()
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    // Guards open_ and seen_, and changed_ is notified on every change to either, so both waits
    // re-check their predicates.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    QList<QByteArray> seen_;
};

} // namespace

class TestJournalWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function, so a fault injected by a failing test cannot leak into the
    // next one.
    void cleanup() { write_faults::clear(); }

    void theJournalSitsBesideTheDataFileNamedAfterTheComputer_data()
    {
        QTest::addColumn<QString>("hostTag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << "pc-1.home"
                               << "/w/data/data.tvl.pc-1.home.unsaved";
        QTest::newRow("no name") << ""
                                 << "/w/data/data.tvl.unsaved";
    }

    void theJournalSitsBesideTheDataFileNamedAfterTheComputer()
    {
        QFETCH(QString, hostTag);
        QFETCH(QString, expected);
        // With tag "pc-1.home" the name gains ".pc-1.home" before ".unsaved". An empty tag gives
        // the same path as sharedJournalPathFor.
        QCOMPARE(journalPathFor(QStringLiteral("/w/data/data.tvl"), hostTag), expected);
        QCOMPARE(sharedJournalPathFor(QStringLiteral("/w/data/data.tvl")),
                 QStringLiteral("/w/data/data.tvl.unsaved"));
    }

    // Rows put CR LF inside both parts, an empty base, and kinds that carry no base bytes, so the
    // length header rather than a line break must mark where the base ends.
    void aJournalFileHoldsItsBaseAndItsData_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("baseBytes");
        QTest::addColumn<QByteArray>("dataBytes");
        QTest::newRow("read") << int(JournalBase::Kind::Read) << QByteArray("base\r\nbytes")
                              << QByteArray("data\r\nbytes");
        QTest::newRow("read, empty file")
            << int(JournalBase::Kind::Read) << QByteArray() << QByteArray("data");
        QTest::newRow("no file") << int(JournalBase::Kind::NoFile) << QByteArray()
                                 << QByteArray("data");
        QTest::newRow("unknown") << int(JournalBase::Kind::Unknown) << QByteArray()
                                 << QByteArray("\r\n");
    }

    void aJournalFileHoldsItsBaseAndItsData()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, baseBytes);
        QFETCH(QByteArray, dataBytes);
        const JournalFile journal{{JournalBase::Kind(kind), baseBytes}, dataBytes};
        // A round trip through serialisation and parsing. The path is empty because no error is
        // expected.
        const JournalFile read = parseJournalFile(journalFileBytes(journal), QString());
        QCOMPARE(int(read.base.kind), kind);
        QCOMPARE(read.base.bytes, baseBytes);
        QCOMPARE(read.dataBytes, dataBytes);
    }

    // Each row must be rejected: a header claiming 9 base bytes with only 2 present, a negative
    // length, a nonzero length for nofile, an unknown kind word, and a different format tag.
    void whatIsNoJournalFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("an earlier version's journal") << QByteArray("\x10\x05\x1d\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("base longer than the file") << QByteArray("TovaluneJournal1 read 9\r\nab");
        QTest::newRow("negative length") << QByteArray("TovaluneJournal1 read -1\r\nab");
        QTest::newRow("bytes for no file") << QByteArray("TovaluneJournal1 nofile 1\r\nab");
        QTest::newRow("unknown kind") << QByteArray("TovaluneJournal1 other 0\r\nab");
        QTest::newRow("other format") << QByteArray("TovaluneJournal2 read 0\r\nab");
    }

    void whatIsNoJournalFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        try {
            parseJournalFile(bytes, QStringLiteral("/w/data/j"));
            QFAIL("read as a journal");
        } catch (const FileError& error) {
            // The message starts with the given path in native separators, followed by a fixed
            // sentence.
            QCOMPARE(error.message(), QDir::toNativeSeparators(QStringLiteral("/w/data/j")) +
                                          QStringLiteral(" は変更の記録として読めません。"));
        }
    }

    void aWriteInFlightAndNewerOnesWriteOnlyTheNewest()
    {
        WorkFolder folder;
        Gate gate;
        JournalWriter writer(folder.file(QStringLiteral("data/data.tvl.unsaved")));
        writer.submit(gate.bytesOf("first"));
        // Waiting here makes sure the worker has already taken "first", so the next submits queue
        // behind it instead of replacing it.
        gate.waitForMakings(1);
        // The worker is busy with "first": these return at once and replace each other.
        writer.submit(gate.bytesOf("second"));
        writer.submit(gate.bytesOf("third"));
        gate.open();
        writer.waitUntilWritten();
        // "second" was replaced before it was made, so it never reaches the gate.
        QCOMPARE(gate.seen(), (QList<QByteArray>{"first", "third"}));
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.unsaved")),
                 QByteArray("bytes of third"));
    }

    void whatWaitsIsWrittenBeforeTheWriterGoes()
    {
        WorkFolder folder;
        {
            JournalWriter writer(folder.file(QStringLiteral("data/data.tvl.unsaved")));
            writer.submit([] { return QByteArray("last words"); });
        }
        // The writer's destructor finishes the waiting write before it returns, so the file holds
        // the text when the scope ends.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.unsaved")), QByteArray("last words"));
    }

    void removeDropsWhatWaitsAndTheFile()
    {
        WorkFolder folder;
        Gate gate;
        const QString path = folder.file(QStringLiteral("data/data.tvl.unsaved"));
        folder.write(QStringLiteral("data/data.tvl.unsaved"), "older run");
        JournalWriter writer(path);
        writer.submit(gate.bytesOf("in flight"));
        gate.waitForMakings(1);
        writer.submit(gate.bytesOf("waiting"));
        // The gate opens while remove() waits for the write in flight.
        std::thread opener([&gate] {
            QThread::msleep(100);
            gate.open();
        });
        QVERIFY(writer.remove());
        opener.join();
        writer.waitUntilWritten();
        // "waiting" was dropped by remove() and never made, and the older file from a previous run
        // is gone too.
        QCOMPARE(gate.seen(), QList<QByteArray>{"in flight"});
        QVERIFY(!folder.exists(QStringLiteral("data/data.tvl.unsaved")));
    }

    void aFailureIsSignalledOnceUntilAWriteSucceeds()
    {
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("data/data.tvl.unsaved"));
        JournalWriter writer(path);
        QSignalSpy failures(&writer, &JournalWriter::writeFailed);
        // The create step fails for this path, so both "one" and "two" fail while only one failure
        // is reported.
        write_faults::inject(write_faults::Step::Create, 0, path);
        writer.submit([] { return QByteArray("one"); });
        writer.waitUntilWritten();
        writer.submit([] { return QByteArray("two"); });
        writer.waitUntilWritten();
        // Lets any signal posted to this thread's event loop arrive before the spy is counted.
        QCoreApplication::processEvents();
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures.first().first().toString().contains(QDir::toNativeSeparators(path)));
        write_faults::clear();
        // After a success the file holds "three", and the next failure is reported again.
        writer.submit([] { return QByteArray("three"); });
        writer.waitUntilWritten();
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.unsaved")), QByteArray("three"));
        write_faults::inject(write_faults::Step::Flush, 0, path);
        writer.submit([] { return QByteArray("four"); });
        writer.waitUntilWritten();
        QCoreApplication::processEvents();
        QCOMPARE(failures.size(), 2);
        // A failed flush leaves the previous content in place, so the file still reads "three".
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.unsaved")), QByteArray("three"));
    }
};

// Creates the application and runs every private slot as a test, with each _data slot feeding its
// matching test.
QTEST_MAIN(TestJournalWriter)
#include "test_journal_writer.moc"
