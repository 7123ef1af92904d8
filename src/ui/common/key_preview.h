#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Gives a window the first look at the keys pressed (or released) in any of
// its widgets, combo-box editors and cell editors included, before the widget
// itself handles them. The handler returns true when it took the key.
//
// One filter on the application serves every window: it hands each key event
// to the previews of the window its receiver belongs to, the latest first.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent* event, QWidget* target)>;

    // `type` is QEvent::KeyPress or QEvent::KeyRelease. The preview lives as
    // long as the window.
    KeyPreview(QWidget* window, QEvent::Type type, Handler handler);
    ~KeyPreview() override;

private:
    friend class KeyPreviewFilter;

    QWidget* window_;
    QEvent::Type type_;
    Handler handler_;
};
