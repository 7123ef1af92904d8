#pragma once

#include <QApplication>

// Shows the wait cursor for as long as it lives, around work the user waits
// for (a key derivation, a long report). Made inside the action given to
// guarded(), it is gone before an error box about that work appears.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
