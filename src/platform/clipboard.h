#pragma once

#include <QString>

namespace platform {

// The system's text clipboard.
class Clipboard {
public:
    enum class Content { Plain, Secret };
    virtual ~Clipboard() = default;
    // A Secret text is marked so that clipboard managers keep it out of their
    // history.
    virtual void setText(const QString& text, Content content) = 0;
    virtual QString text() const = 0;
    // Empties the clipboard.
    virtual void clear() = 0;
};

} // namespace platform
