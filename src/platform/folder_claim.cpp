#include "folder_claim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(claimLog, "tovalune.claim")
} // namespace

FolderClaim::FolderClaim(const QString& dataFolder, const QString& hostName)
    : dataFolder_(dataFolder), lock_(QDir(dataFolder).filePath(lockFileNameFor(hostName)))
{
    // A running program keeps its lock however long it runs; only a lock whose
    // process is gone is stale.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            socket->disconnectFromServer();
            socket->deleteLater();
            Q_EMIT showRequested();
        }
    });
}

FolderClaim::~FolderClaim() = default;

QString FolderClaim::serverNameFor(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(
        (canonical.isEmpty() ? QDir::cleanPath(dataFolder) : canonical).toUtf8(),
        QCryptographicHash::Sha256);
    const QString name = QStringLiteral("tovalune-") + QString::fromLatin1(hash.toHex().left(32));
#ifdef Q_OS_UNIX
    // The user's own runtime folder, where no other user can take the name
    // first; the system's temporary folder only where there is none.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
#endif
    return name;
}

QString FolderClaim::lockFileNameFor(const QString& hostName)
{
    const QString host = hostTagFor(hostName);
    return host.isEmpty() ? QStringLiteral("tovalune.lock")
                          : QStringLiteral("tovalune.%1.lock").arg(host);
}

QString FolderClaim::hostTagFor(const QString& hostName)
{
    QString host = hostName;
    for (QChar& c : host) {
        const char16_t code = c.unicode();
        const bool plain = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
                           (code >= u'0' && code <= u'9') || code == u'-' || code == u'.';
        if (!plain)
            c = QLatin1Char('_');
    }
    return host;
}

FolderClaim::Outcome FolderClaim::take()
{
    if (!QFileInfo::exists(dataFolder_))
        QDir().mkdir(dataFolder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!lock_.tryLock(0))
        return lock_.error() == QLockFile::LockFailedError ? Outcome::HeldByAnother
                                                           : Outcome::NotLockable;
    // QLockFile creates the file under the umask; like every file the
    // program writes, it is the user's alone.
    QFile::setPermissions(lock_.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    // The lock is ours, so a socket left by a run that crashed is stale.
    const QString name = serverNameFor(dataFolder_);
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // The folder stays claimed without the socket; a later start is still
    // refused, only its request to come to the front goes unheard.
    if (!server_.listen(name))
        qCWarning(claimLog, "The single-instance socket %s could not be opened: %s",
                  qUtf8Printable(name), qUtf8Printable(server_.errorString()));
    return Outcome::Taken;
}

void FolderClaim::askHolderToShow()
{
    QLocalSocket socket;
    socket.connectToServer(serverNameFor(dataFolder_));
    if (socket.waitForConnected(2000))
        socket.waitForDisconnected(2000);
}

} // namespace platform
