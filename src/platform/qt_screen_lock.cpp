#include "qt_services.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform {

namespace {
const QString login1Service = QStringLiteral("org.freedesktop.login1");
} // namespace

void QtScreenLockWatcher::startWatching()
{
    if (watching_)
        return;
    watching_ = true;

    // The screen saver of the session, from any sender: the freedesktop name
    // (KDE, Xfce and others) and GNOME Shell's own.
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        const QString names[] = {QStringLiteral("org.freedesktop.ScreenSaver"),
                                 QStringLiteral("org.gnome.ScreenSaver")};
        for (const QString& name : names) {
            QString path = QLatin1Char('/') + name;
            path.replace(QLatin1Char('.'), QLatin1Char('/'));
            session.connect(QString(), path, name, QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverActiveChanged(bool)));
        }
    }

    // logind's lock request for this program's session (loginctl lock-session,
    // and the desktops that lock through it). Asked without waiting, so that a
    // slow or missing logind never holds up the start.
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected())
        return;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        login1Service, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetSessionByPID"));
    ask << static_cast<quint32>(QCoreApplication::applicationPid());
    auto* pending = new QDBusPendingCallWatcher(system.asyncCall(ask), this);
    connect(
        pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *call;
            if (reply.isError())
                return;
            QDBusConnection::systemBus().connect(login1Service, reply.value().path(),
                                                 QStringLiteral("org.freedesktop.login1.Session"),
                                                 QStringLiteral("Lock"), this,
                                                 SLOT(sessionLockRequested()));
        });
}

void QtScreenLockWatcher::screenSaverActiveChanged(bool active)
{
    if (active)
        Q_EMIT screenLocked();
}

void QtScreenLockWatcher::sessionLockRequested()
{
    Q_EMIT screenLocked();
}

} // namespace platform
