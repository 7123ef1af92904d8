/*
 * Finds sync-conflict copies by matching names in the data file's folder, and renames one copy to
 * the data file's next free dated backup name, throwing FileError when the rename fails.
 */
#include "store/files/sync_copies.h"

#include "store/files/data_file.h"
#include "store/files/file_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList findSyncConflictCopies(const QString& dataFilePath)
{
    const QFileInfo data(dataFilePath);
    const QString stem = data.completeBaseName();
    // For "data.tvl" the patterns become "data.sync-conflict-*.tvl" and "data (*conflicted
    // copy*).tvl".
    const QString suffix = QLatin1Char('.') + data.suffix();
    const QStringList patterns{stem + QStringLiteral(".sync-conflict-*") + suffix,
                               stem + QStringLiteral(" (*conflicted copy*)") + suffix};
    QStringList copies;
    const QDir folder = data.dir();
    for (const QString& name :
         folder.entryList(patterns, QDir::Files | QDir::NoSymLinks, QDir::Name))
        copies.append(folder.filePath(name));
    return copies;
}

QString moveCopyToBackup(const QString& copyPath, const QString& dataFilePath, const QDate& today)
{
    // The name comes from the data file's path, not the copy's, so the copy is filed among the
    // data file's backups.
    const QString backup = freeDatedBackupPath(dataFilePath, today);
    if (!QFile::rename(copyPath, backup))
        throw FileError(QDir::toNativeSeparators(copyPath) + QStringLiteral("を") +
                        QDir::toNativeSeparators(backup) + QStringLiteral("に移せません。"));
    return backup;
}
