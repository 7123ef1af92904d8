#include "input_method.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QWidget>

namespace input_method {

namespace {

// Follows whether a composition is open anywhere in the program, from the
// input-method events the platform sends.
class CompositionWatch : public QObject {
public:
    static CompositionWatch& instance()
    {
        static auto* watch = new CompositionWatch(qApp);
        return *watch;
    }
    bool open() const { return open_; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod)
            open_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        return QObject::eventFilter(receiver, event);
    }

private:
    explicit CompositionWatch(QObject* parent) : QObject(parent)
    {
        parent->installEventFilter(this);
    }
    bool open_ = false;
};

} // namespace

void watchCompositions()
{
    CompositionWatch::instance();
}

void commitComposition()
{
    QGuiApplication::inputMethod()->commit();
    // Some input methods' Qt modules (fcitx5's before 5.1) do nothing on
    // commit() but commit the composition on reset().
    if (CompositionWatch::instance().open())
        QGuiApplication::inputMethod()->reset();
}

void dropComposition()
{
    QGuiApplication::inputMethod()->reset();
}

void setEnabled(QWidget* widget, bool on)
{
    if (widget->testAttribute(Qt::WA_InputMethodEnabled) == on)
        return;
    widget->setAttribute(Qt::WA_InputMethodEnabled, on);
    if (widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

void keepOff(QWidget* field)
{
    const Qt::InputMethodHints hints = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                       Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin;
    QList<QWidget*> widgets{field};
    for (QLineEdit* inner : field->findChildren<QLineEdit*>())
        widgets.append(inner);
    for (QWidget* widget : widgets) {
        widget->setInputMethodHints(widget->inputMethodHints() | hints);
        setEnabled(widget, false);
    }
}

} // namespace input_method
