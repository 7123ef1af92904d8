/*
 * Keeps a journal of unsaved changes beside the data file and writes it from a worker thread. A
 * journal file is a header line holding the format word, the base kind and the base size, followed
 * by the base bytes and then the data bytes. journalFileBytes builds this layout and
 * parseJournalFile checks it and splits it apart. JournalWriter writes only the newest submitted
 * state, reports a failed write once through writeFailed, and deletes the file on request.
 */
#include "store/files/recovery_journal.h"

#include "store/files/data_file.h"
#include "store/files/file_error.h"
#include "store/files/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray formatWord = "TovaluneJournal1";

QByteArray kindWord(JournalBase::Kind kind)
{
    switch (kind) {
    case JournalBase::Kind::NoFile:
        return "nofile";
    case JournalBase::Kind::Read:
        return "read";
    case JournalBase::Kind::Unknown:
        break;
    }
    return "unknown";
}

} // namespace

QString journalPathFor(const QString& dataFilePath, const QString& hostTag)
{
    // An empty host tag gives the shared name <data>.unsaved; otherwise the name is
    // <data>.<tag>.unsaved.
    if (hostTag.isEmpty())
        return sharedJournalPathFor(dataFilePath);
    return dataFilePath + QStringLiteral(".%1.unsaved").arg(hostTag);
}

QString sharedJournalPathFor(const QString& dataFilePath)
{
    return dataFilePath + QStringLiteral(".unsaved");
}

QByteArray journalFileBytes(const JournalFile& journal)
{
    // Base bytes are written only for the Read kind; other kinds record a size of 0.
    const QByteArray& base =
        journal.base.kind == JournalBase::Kind::Read ? journal.base.bytes : QByteArray();
    QByteArray bytes = formatWord + ' ' + kindWord(journal.base.kind) + ' ' +
                       QByteArray::number(base.size()) + "\r\n";
    bytes.reserve(bytes.size() + base.size() + journal.dataBytes.size());
    bytes += base;
    bytes += journal.dataBytes;
    return bytes;
}

JournalFile parseJournalFile(const QByteArray& fileBytes, const QString& path)
{
    const FileError notAJournal(
        QStringLiteral("%1 は変更の記録として読めません。").arg(QDir::toNativeSeparators(path)));
    // The header line must end within the first 64 bytes.
    const qsizetype lineEnd = fileBytes.indexOf("\r\n");
    if (lineEnd < 0 || lineEnd > 64)
        throw notAJournal;
    const QList<QByteArray> words = fileBytes.left(lineEnd).split(' ');
    if (words.size() != 3 || words[0] != formatWord)
        throw notAJournal;
    JournalFile journal;
    if (words[1] == kindWord(JournalBase::Kind::Read))
        journal.base.kind = JournalBase::Kind::Read;
    else if (words[1] == kindWord(JournalBase::Kind::NoFile))
        journal.base.kind = JournalBase::Kind::NoFile;
    else if (words[1] != kindWord(JournalBase::Kind::Unknown))
        throw notAJournal;
    bool isNumber = false;
    const qsizetype baseSize = words[2].toLongLong(&isNumber);
    const qsizetype baseStart = lineEnd + 2;
    // The size must fit in the bytes after the header line, and only a Read base may be non-empty;
    // everything after the base is data.
    if (!isNumber || baseSize < 0 || baseSize > fileBytes.size() - baseStart ||
        (baseSize > 0 && journal.base.kind != JournalBase::Kind::Read))
        throw notAJournal;
    journal.base.bytes = fileBytes.mid(baseStart, baseSize);
    journal.dataBytes = fileBytes.mid(baseStart + baseSize);
    return journal;
}

QString moveToDatedBackup(const QString& path, const QDate& today)
{
    const QString backup = freeDatedBackupPath(path, today);
    if (!QFile::rename(path, backup))
        throw FileError(QStringLiteral("%1 を %2 に移せませんでした。")
                            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)));
    return backup;
}

JournalWriter::JournalWriter(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), worker_([this] { work(); })
{
}

JournalWriter::~JournalWriter()
{
    {
        std::lock_guard lock(mutex_);
        // Setting stopping_ under the lock means the worker cannot miss it between its check and
        // its wait. The worker writes any waiting state before it returns, and join waits for
        // that.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void JournalWriter::submit(std::function<QByteArray()> fileBytes)
{
    {
        std::lock_guard lock(mutex_);
        // A newer state replaces one the worker has not taken yet, so only the latest is written.
        // The function itself runs on the worker thread.
        waiting_ = std::move(fileBytes);
    }
    wake_.notify_all();
}

void JournalWriter::waitUntilWritten()
{
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !waiting_ && !writing_; });
    }
    // A failure left by the last write is emitted here, on the caller's thread, instead of waiting
    // for the queued call.
    reportFailure();
}

bool JournalWriter::remove()
{
    std::unique_lock lock(mutex_);
    // A waiting state is dropped and a write in progress is allowed to finish before deleting, so
    // that write cannot recreate the file afterwards.
    waiting_ = nullptr;
    wake_.wait(lock, [this] { return !writing_; });
    failure_.clear();
    failureReported_ = false;
    return !QFileInfo::exists(path_) || QFile::remove(path_);
}

void JournalWriter::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return waiting_ || stopping_; });
        // Stopping still writes what waits: it is the newest state of the data.
        if (!waiting_)
            return;
        const std::function<QByteArray()> fileBytes = std::exchange(waiting_, nullptr);
        writing_ = true;
        // The lock is released while the bytes are built and saved, so submit can queue a newer
        // state in the meantime.
        lock.unlock();
        QString failure;
        try {
            saveWholeFile(path_, fileBytes());
        } catch (const FileError& error) {
            failure = error.message();
        }
        lock.lock();
        writing_ = false;
        if (failure.isEmpty()) {
            // A failure not shown yet is no longer true.
            failure_.clear();
            failureReported_ = false;
        } else if (!failureReported_) {
            failure_ = failure;
            QMetaObject::invokeMethod(this, &JournalWriter::reportFailure, Qt::QueuedConnection);
        }
        wake_.notify_all();
    }
}

void JournalWriter::reportFailure()
{
    QString failure;
    {
        std::lock_guard lock(mutex_);
        // A queued call that finds the failure already taken by waitUntilWritten returns here.
        if (failure_.isEmpty() || failureReported_)
            return;
        failure = std::exchange(failure_, QString());
        failureReported_ = true;
    }
    // Emitted outside the lock, so connected slots can call back into the writer.
    Q_EMIT writeFailed(failure);
}
