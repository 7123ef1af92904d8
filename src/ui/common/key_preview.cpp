#include "key_preview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

// The application's one key filter, made with the first preview.
class KeyPreviewFilter : public QObject {
public:
    static KeyPreviewFilter& instance()
    {
        if (!current()) {
            // On the application, so widgets created later are covered too;
            // it goes with the application.
            current() = new KeyPreviewFilter(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(current());
        }
        return *current();
    }
    // The filter if there is one (none before the first preview, nor after
    // the application has gone).
    static QPointer<KeyPreviewFilter>& current()
    {
        static QPointer<KeyPreviewFilter> filter;
        return filter;
    }

    void add(KeyPreview* preview) { previews_.push_back(preview); }
    void remove(KeyPreview* preview) { std::erase(previews_, preview); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        auto* target = static_cast<QWidget*>(watched);
        QWidget* window = target->window();
        // A copy: a handler may close its window, whose previews then go.
        const std::vector<KeyPreview*> previews = previews_;
        for (auto preview = previews.rbegin(); preview != previews.rend(); ++preview) {
            if (!contains(*preview) || (*preview)->type_ != type || (*preview)->window_ != window)
                continue;
            if ((*preview)->handler_(static_cast<QKeyEvent*>(event), target))
                return true;
        }
        return false;
    }

private:
    using QObject::QObject;

    bool contains(KeyPreview* preview) const
    {
        return std::find(previews_.begin(), previews_.end(), preview) != previews_.end();
    }

    std::vector<KeyPreview*> previews_;
};

KeyPreview::KeyPreview(QWidget* window, QEvent::Type type, Handler handler)
    : QObject(window), window_(window), type_(type), handler_(std::move(handler))
{
    KeyPreviewFilter::instance().add(this);
}

KeyPreview::~KeyPreview()
{
    if (KeyPreviewFilter* filter = KeyPreviewFilter::current())
        filter->remove(this);
}
