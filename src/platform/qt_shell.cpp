/*
 * Hands checked addresses to QDesktopServices and ignores whether opening succeeded.
 */
#include "qt_services.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void QtShell::openAddress(const QUrl& address)
{
    QDesktopServices::openUrl(address);
}

} // namespace platform
