#pragma once

#include "platform/clipboard.h"
#include "platform/clock.h"

#include <QString>

#include <memory>

// The program's copies to the clipboard. A copy can be taken off again, by its
// countdown or when the program locks; taking it off empties the clipboard
// only while the copy is still there, so whatever the user copied since, from
// the program or elsewhere, is theirs to keep.
class ClipboardCopy {
public:
    ClipboardCopy(platform::Clipboard& clipboard, platform::Clock& clock);

    // Puts `text` on the clipboard as the program's copy. With `clearSeconds`
    // above 0 the copy is taken off that many seconds later (a new copy starts
    // the count anew); with 0 it stays, and no count runs.
    void put(const QString& text, platform::Clipboard::Content content, int clearSeconds);

    // Whether the clipboard still holds the program's last copy.
    bool stillOnClipboard() const;

    // Empties the clipboard if it still holds the program's last copy, and
    // stops the count.
    void takeOff();

    // Puts a single space on the clipboard over whatever it holds, a copied
    // password included: the program's last step at a saving shutdown.
    void overwriteWithSpace();

private:
    platform::Clipboard& clipboard_;
    std::unique_ptr<platform::Countdown> countdown_;
    // What the last copy put on the clipboard, until it is taken off.
    QString copied_;
};
