#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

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

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("ファイル %1 に書き込めません。(%2)").arg(shown(path), reason);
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
    const QString folder = QFileInfo(path).path();
    if (!folder.isEmpty() && !QDir(folder).exists() && !QDir().mkpath(folder))
        throw FileError(QStringLiteral("ディレクトリ") + shown(folder) +
                        QStringLiteral("が作れません。"));

    // A read-only file stays protected although the rename could replace it.
    const QFileInfo target(path);
    const bool readOnlyTarget = target.exists() && !target.isWritable();
    QSaveFile file(path);
    if (fault == Step::Create || readOnlyTarget || !file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("ファイル %1 を作成できません").arg(shown(path)));

    qint64 toWrite = bytes.size();
    if (fault == Step::Write)
        toWrite = std::min(toWrite, write_faults::injectedBytes);
    if (file.write(bytes.constData(), toWrite) != toWrite || fault == Step::Write) {
        const QString reason =
            fault == Step::Write ? QStringLiteral("disk full") : file.errorString();
        file.cancelWriting();
        throw FileError(cannotWrite(path, reason));
    }
    if (fault == Step::Flush || !file.flush()) {
        const QString reason =
            fault == Step::Flush ? QStringLiteral("flush failed") : file.errorString();
        file.cancelWriting();
        throw FileError(cannotWrite(path, reason));
    }
    if (fault == Step::Rename) {
        file.cancelWriting();
        file.commit();
        throw FileError(cannotWrite(path, QStringLiteral("rename failed")));
    }
    if (!file.commit())
        throw FileError(cannotWrite(path, file.errorString()));
}

void removeStaleSaveFiles(const QString& path)
{
    const QFileInfo target(path);
    const QRegularExpression tempName(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    QDir folder = target.dir();
    const QStringList candidates = folder.entryList({target.fileName() + QStringLiteral(".??????")},
                                                    QDir::Files | QDir::Hidden);
    for (const QString& name : candidates) {
        if (tempName.match(name).hasMatch())
            folder.remove(name);
    }
}
