#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The recovery journal: while the program runs, a file beside the data file
// holds the whole current data text, encoded as the data file is, so that a run
// that ends without its shutdown save (a crash, a kill, a power cut) loses no
// change. The data file itself is still written only at shutdown.

// The journal of the data file at `dataFilePath` kept by the computer whose
// name, as file names take it, is `hostTag` ("data/data.tvl.HOST.unsaved"): a
// sync folder brings along the journals of other PCs, and each PC keeps and
// offers only its own. "data/data.tvl.unsaved" for a computer without a name.
QString journalPathFor(const QString& dataFilePath, const QString& hostTag);
// The one journal that earlier versions kept for every computer
// ("data/data.tvl.unsaved"), without the data it was based on.
QString sharedJournalPathFor(const QString& dataFilePath);

// What the data file held when a journal was written: the base of a merge
// when the journal is restored over a data file that changed since.
struct JournalBase {
    enum class Kind {
        Unknown, // the run had not read the data file there
        NoFile,  // there was no data file
        Read,    // the data file held `bytes` (in its own encoding)
    };
    Kind kind = Kind::Unknown;
    QByteArray bytes;
};

// A journal's file: a first line naming the format and the base, the base's
// bytes, then the bytes of the data text of the run (both encoded as the data
// file is). An earlier version's journal is that data text alone.
struct JournalFile {
    JournalBase base;
    QByteArray dataBytes;
};
QByteArray journalFileBytes(const JournalFile& journal);
// Throws FileError naming `path` when the bytes are not a journal's.
JournalFile parseJournalFile(const QByteArray& fileBytes, const QString& path);

// Renames the file at `path` to the first free "<path>.<yyyyMMdd>.bak" ("-2",
// "-3", ... for more on one day) and returns the new path. The rename keeps
// the bytes as they are, readable or not. Throws FileError.
QString moveToDatedBackup(const QString& path, const QDate& today);

// Writes the journal on a worker thread, so that neither building the text,
// nor encoding it, nor the disk holds up the user. Only the newest state
// matters: one submitted while an older one waits replaces it. Every write is
// the atomic save of every file.
class JournalWriter : public QObject {
    Q_OBJECT
public:
    explicit JournalWriter(QString path, QObject* parent = nullptr);
    // Writes what is still waiting, then stops the worker.
    ~JournalWriter() override;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    const QString& path() const { return path_; }

    // Queues a write of the bytes `fileBytes` makes, on the worker thread
    // (so it must hold copies of what it needs); returns at once.
    void submit(std::function<QByteArray()> fileBytes);
    // Returns once nothing waits and no write is in flight; a failure of those
    // writes has then been signalled.
    void waitUntilWritten();
    // Drops what waits, waits for the write in flight and removes the journal.
    // Returns false when the file is there but cannot be removed.
    bool remove();

Q_SIGNALS:
    // A write failed with this message (it names the file). Signalled on the
    // writer's own thread, once until a later write succeeds.
    void writeFailed(const QString& message);

private:
    void work();
    // Signals the failure the worker recorded, if it has not been signalled.
    void reportFailure();

    const QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<QByteArray()> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    // The failure of the last write, until it is signalled; whether the
    // present streak of failures has been signalled.
    QString failure_;
    bool failureReported_ = false;
    std::thread worker_;
};
