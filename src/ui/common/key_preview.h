#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Gives a window the first look at the keys pressed (or released) in any of
// its widgets, combo-box editors and cell editors included, before the widget
// itself handles them. The handler returns true when it took the key.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent* event, QWidget* target)>;

    // `type` is QEvent::KeyPress or QEvent::KeyRelease. The filter lives as
    // long as the window.
    KeyPreview(QWidget* window, QEvent::Type type, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QEvent::Type type_;
    Handler handler_;
};
