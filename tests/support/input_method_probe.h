#pragma once

// Asks a widget what the platform's input method asks it before composing.
#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QWidget>

// Whether `widget` takes input-method text: false means the input method
// stays off there and keys arrive as typed.
inline bool takesInputMethod(QWidget* widget)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}
