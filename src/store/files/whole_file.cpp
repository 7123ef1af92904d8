#include "store/files/whole_file.h"

#include "store/files/disk_io.h"
#include "store/files/save_steps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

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
QString writeTemporaryFile(const QString& path, const QByteArray& bytes)
{
    SaveSteps& steps = saveSteps();
    const QFileInfo target(path);
    QTemporaryFile file(
        target.dir().filePath(savingPrefix(target.fileName()) + QStringLiteral("XXXXXX")));
    if (!steps.create(file, path))
        throw FileError(cannotCreate(path));
    disk_io::makePrivate(file, path);

    QString reason;
    if (!steps.write(file, bytes, path, reason) || !steps.flush(file, path, reason))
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

// The file a save of `path` replaces: the target of a symbolic link (a data
// file linked into a sync folder, say), so that the link stays and its target
// is updated; `path` itself otherwise.
QString fileReplacedBy(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymbolicLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    // A link whose target is missing yet gets it made.
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace

QByteArray readWholeFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw FileError(shown(path) + QStringLiteral("の情報の取得に失敗しました。"));
    if (info.size() == 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(shown(path) + QStringLiteral(": ") + file.errorString());
    // Read into a buffer of the file's size: readAll() would look for more at
    // the end and grow the buffer by half again, copying it.
    QByteArray bytes(info.size(), Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read < 0)
        throw FileError(shown(path) + QStringLiteral(": ") + file.errorString());
    bytes.truncate(read);
    // A file that grew since its size was taken is read to its end.
    if (const QByteArray rest = file.readAll(); !rest.isEmpty())
        bytes += rest;
    if (file.error() != QFileDevice::NoError)
        throw FileError(shown(path) + QStringLiteral(": ") + file.errorString());
    return bytes;
}

void saveWholeFile(const QString& path, const QByteArray& bytes)
{
    saveWholeFile(path, bytes, {});
}

bool saveWholeFile(const QString& requestedPath, const QByteArray& bytes,
                   const std::function<bool()>& mayReplace)
{
    const QString path = fileReplacedBy(requestedPath);
    const QFileInfo target(path);
    makeFolders(target.path());
    // A read-only file stays protected although the rename could replace it.
    if (target.exists() && !target.isWritable())
        throw FileError(cannotCreate(path));

    const QString temporary = writeTemporaryFile(path, bytes);
    if (mayReplace && !mayReplace()) {
        QFile::remove(temporary);
        return false;
    }
    QString reason;
    if (saveSteps().replace(temporary, path, reason)) {
        disk_io::syncFolder(target.path());
        return true;
    }
    QFile::remove(temporary);
    throw FileError(cannotWrite(path, reason));
}

void removeStaleSaveFiles(const QString& path)
{
    const QFileInfo target(fileReplacedBy(path));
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

void removeStaleSaveFilesIn(const QString& folder, const QRegularExpression& targetName)
{
    static const QRegularExpression tempName(QStringLiteral("^\\.(.+)\\.saving-[A-Za-z0-9]{6}$"));
    const QRegularExpression wholeName(QRegularExpression::anchoredPattern(targetName.pattern()),
                                       targetName.patternOptions());
    QDir dir(folder);
    const QStringList candidates =
        dir.entryList({QStringLiteral(".*.saving-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        const QRegularExpressionMatch temp = tempName.match(name);
        if (temp.hasMatch() && wholeName.match(temp.captured(1)).hasMatch())
            dir.remove(name);
    }
}
