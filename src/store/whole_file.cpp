#include "whole_file.h"

#include "disk_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace write_faults {
namespace {
Step injectedStep = Step::None;
qint64 injectedBytes = 0;
QString injectedPath;
} // namespace

void inject(Step step, qint64 bytesBeforeFailure, const QString& onlyPath)
{
    injectedStep = step;
    injectedBytes = bytesBeforeFailure;
    injectedPath = onlyPath;
}

// The step at which the save of `path` is to fail.
static Step stepFor(const QString& path)
{
    if (!injectedPath.isEmpty() && QFileInfo(injectedPath) != QFileInfo(path))
        return Step::None;
    return injectedStep;
}

void clear()
{
    inject(Step::None);
}
} // namespace write_faults

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString cannotCreate(const QString& path)
{
    return QStringLiteral("ファイル %1 を作成できません").arg(shown(path));
}

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("ファイル %1 に書き込めません。(%2)").arg(shown(path), reason);
}

// The start of the temporary name of a save of `fileName`: hidden, and with a
// word no user puts in a name, so that start-up can remove such files without
// touching the user's own "data.tvl.backup".
QString savingPrefix(const QString& fileName)
{
    return QStringLiteral(".%1.saving-").arg(fileName);
}

FileError cannotMakeFolder(const QString& folder)
{
    return FileError(QStringLiteral("ディレクトリ") + shown(folder) +
                     QStringLiteral("が作れません。"));
}

// Creates `folder` and its missing parents, each private to the user.
void makeFolders(const QString& folder)
{
    if (folder.isEmpty() || QFileInfo(folder).isDir())
        return;
    QStringList missing;
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(path)) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString& each : missing) {
        if (!disk_io::makePrivateFolder(each))
            throw cannotMakeFolder(folder);
    }
    if (!QFileInfo(folder).isDir())
        throw cannotMakeFolder(folder);
}

// Writes `bytes` to a new hidden file beside `path`, private to the user and
// synced to the disk, closes it and returns its name. On a failure the file
// is removed with its bytes.
QString writeTemporaryFile(const QString& path, const QByteArray& bytes, write_faults::Step fault)
{
    using write_faults::Step;
    const QFileInfo target(path);
    QTemporaryFile file(
        target.dir().filePath(savingPrefix(target.fileName()) + QStringLiteral("XXXXXX")));
    if (!file.open())
        throw FileError(cannotCreate(path));
    disk_io::makePrivate(file, path);

    qint64 toWrite = bytes.size();
    if (fault == Step::Write)
        toWrite = std::min(toWrite, write_faults::injectedBytes);
    if (file.write(bytes.constData(), toWrite) != toWrite || fault == Step::Write)
        throw FileError(cannotWrite(path, fault == Step::Write ? QStringLiteral("disk full")
                                                               : file.errorString()));
    QString reason;
    if (fault == Step::Flush)
        reason = QStringLiteral("flush failed");
    else if (!file.flush())
        reason = file.errorString();
    else
        disk_io::syncToDisk(file, reason);
    if (!reason.isEmpty())
        throw FileError(cannotWrite(path, reason));
    // Asking for the name links the file into the folder where the system made
    // it nameless (Linux); it must exist under that name before the rename.
    const QString name = file.fileName();
    if (!QFileInfo::exists(name))
        throw FileError(cannotWrite(path, file.errorString()));
    // Not removed when this scope ends, which closes it for good:
    // QTemporaryFile's own close() keeps it open, and Windows renames no open file.
    file.setAutoRemove(false);
    return name;
}

} // namespace

QByteArray LoadStringFromFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw FileError(shown(path) + QStringLiteral("の情報の取得に失敗しました。"));
    if (info.size() == 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(shown(path) + QStringLiteral(": ") + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(shown(path) + QStringLiteral(": ") + file.errorString());
    return bytes;
}

void SaveStringToFile(const QString& path, const QByteArray& bytes)
{
    using write_faults::Step;
    const Step fault = write_faults::stepFor(path);
    const QFileInfo target(path);
    makeFolders(target.path());
    // A read-only file stays protected although the rename could replace it.
    if (fault == Step::Create || (target.exists() && !target.isWritable()))
        throw FileError(cannotCreate(path));

    const QString temporary = writeTemporaryFile(path, bytes, fault);
    if (fault == Step::Crash) // as a program killed right before the rename
        throw FileError(cannotWrite(path, QStringLiteral("killed")));
    QString reason;
    if (fault == Step::Rename)
        reason = QStringLiteral("rename failed");
    else if (disk_io::replaceFile(temporary, path, reason)) {
        disk_io::syncFolder(target.path());
        return;
    }
    QFile::remove(temporary);
    throw FileError(cannotWrite(path, reason));
}

void removeStaleSaveFiles(const QString& path)
{
    const QFileInfo target(path);
    const QString prefix = savingPrefix(target.fileName());
    const QRegularExpression tempName(
        QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(prefix)));
    QDir folder = target.dir();
    const QStringList candidates =
        folder.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        if (tempName.match(name).hasMatch())
            folder.remove(name);
    }
}
