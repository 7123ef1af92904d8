#include "qt_services.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void QtShell::openAddress(const QString& address)
{
    // fromUserInput turns "www.example.com" into an http address and keeps
    // a full address or a local path whole.
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

} // namespace platform
