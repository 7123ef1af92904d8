#include "input_method.h"

#include <QCoreApplication>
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

// A line edit answers the platform's question whether it takes input-method
// text itself, whatever its WA_InputMethodEnabled says; this answers no for it.
class ImEnabledOff : public QObject {
public:
    explicit ImEnabledOff(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::InputMethodQuery || answering_)
            return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        if (!query->queries().testFlag(Qt::ImEnabled))
            return false;
        // The other questions of the same query as the widget answers them.
        QInputMethodQueryEvent rest(query->queries() & ~Qt::InputMethodQueries(Qt::ImEnabled));
        answering_ = true;
        QCoreApplication::sendEvent(receiver, &rest);
        answering_ = false;
        for (int bit = 0; bit < 32; ++bit) {
            const auto asked = static_cast<Qt::InputMethodQuery>(1u << bit);
            if (rest.queries().testFlag(asked))
                query->setValue(asked, rest.value(asked));
        }
        query->setValue(Qt::ImEnabled, false);
        query->accept();
        return true;
    }

private:
    bool answering_ = false;
};

} // namespace

void watchCompositions()
{
    CompositionWatch::instance();
}

void commitComposition()
{
    QGuiApplication::inputMethod()->commit();
    // Some input methods' Qt modules (fcitx5's of Debian 12) do nothing on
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
        new ImEnabledOff(widget);
    }
}

} // namespace input_method
