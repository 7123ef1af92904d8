#include "window_gate.h"

#include <QEventLoop>

namespace platform {

void WindowGate::shut()
{
    open_ = false;
    ++timesShut_;
}

void WindowGate::open()
{
    if (open_)
        return;
    open_ = true;
    Q_EMIT opened();
}

bool WindowGate::waitUntilOpen()
{
    if (open_)
        return true;
    // Ending the program ends every loop of events, this one included.
    QEventLoop loop;
    connect(this, &WindowGate::opened, &loop, &QEventLoop::quit);
    loop.exec();
    return open_;
}

} // namespace platform
