/*
 * Keeps the program's last copy in copied_ and one countdown from the clock, so takeOff empties
 * the clipboard only while it still holds that copy.
 */
#include "clipboard_copy.h"

ClipboardCopy::ClipboardCopy(platform::Clipboard& clipboard, platform::Clock& clock)
    : clipboard_(clipboard), countdown_(clock.newCountdown())
{
}

void ClipboardCopy::put(const QString& text, platform::Clipboard::Content content, int clearSeconds)
{
    clipboard_.setText(text, content);
    // Kept whatever the count: locking takes the copy off too.
    copied_ = text;
    // A count of zero or less stops any countdown a former copy started, so its timer cannot take
    // off this copy.
    if (clearSeconds <= 0) {
        countdown_->stop();
        return;
    }
    countdown_->start(clearSeconds, [this] { takeOff(); });
}

bool ClipboardCopy::stillOnClipboard() const
{
    return !copied_.isEmpty() && clipboard_.text() == copied_;
}

void ClipboardCopy::takeOff()
{
    countdown_->stop();
    if (stillOnClipboard())
        clipboard_.clear();
    copied_.clear();
}

void ClipboardCopy::overwriteWithSpace()
{
    clipboard_.setText(QStringLiteral(" "), platform::Clipboard::Content::Plain);
}
