/*
 * Names the journal file, moves a file to a free dated backup name, and runs JournalWriter's
 * single worker thread. submit fills one waiting slot; the worker takes it, builds and saves the
 * bytes outside the lock, then records the outcome. One mutex guards the slot, the writing and
 * stopping flags and the failure fields, and one condition variable wakes both the worker and
 * callers of waitUntilWritten and remove. Failures reach writeFailed through a queued call to
 * reportFailure.
 */
#include "recovery_journal.h"

#include "data_file.h"
#include "file_error.h"
#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString journalPathFor(const QString& dataFilePath)
{
    return dataFilePath + QStringLiteral(".unsaved");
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
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void JournalWriter::submit(std::function<QByteArray()> fileBytes)
{
    {
        std::lock_guard lock(mutex_);
        // Overwrites any producer the worker has not taken yet.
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
    reportFailure();
}

bool JournalWriter::remove()
{
    std::unique_lock lock(mutex_);
    // Cleared under the lock, so the worker cannot pick it up; the failure fields are reset so no
    // earlier failure is signalled afterwards.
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
        lock.unlock();
        QString failure;
        try {
            SaveStringToFile(path_, fileBytes());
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
            // Queued, so writeFailed is emitted on the object's thread; later failures in the same
            // streak are not recorded.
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
        if (failure_.isEmpty() || failureReported_)
            return;
        failure = std::exchange(failure_, QString());
        failureReported_ = true;
    }
    Q_EMIT writeFailed(failure);
}
