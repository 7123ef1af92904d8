#include "key_preview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* window, QEvent::Type type, Handler handler)
    : QObject(window), window_(window), type_(type), handler_(std::move(handler))
{
    // On the application, so widgets created later are covered too.
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != type_ || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    return target->window() == window_ && handler_(static_cast<QKeyEvent*>(event), target);
}
