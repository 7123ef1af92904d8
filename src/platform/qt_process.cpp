/*
 * Passes program control straight to the application's event loop: exit with code 0, or handle
 * pending events.
 */
#include "qt_services.h"

#include <QCoreApplication>

namespace platform {

void QtProcess::endProgram()
{
    QCoreApplication::exit(0);
}

void QtProcess::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform
