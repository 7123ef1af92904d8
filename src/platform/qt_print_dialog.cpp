/*
 * Lets the user pick a printer through Qt's print dialog, which writes the chosen settings into a
 * high-resolution QPrinter that is returned only on acceptance.
 */
#include "qt_services.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

std::unique_ptr<QPrinter> QtPrintDialog::choosePrinter()
{
    if (!gate_.waitUntilOpen())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    if (runThroughLocks(dialog, gate_) != QDialog::Accepted)
        return nullptr;
    return printer;
}

} // namespace platform
