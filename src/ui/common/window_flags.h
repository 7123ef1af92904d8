#pragma once

#include <Qt>

// A window of fixed size with a single border: title bar, system menu,
// minimise and close boxes, and no maximise box.
inline constexpr Qt::WindowFlags fixedWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
