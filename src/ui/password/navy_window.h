#pragma once

#include "ui/common/placed_label.h"

#include <QColor>
#include <QWidget>

// The start-up password windows are navy with white writing; their labels
// are placed with newLabel.
inline void makeNavy(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 128));
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}
