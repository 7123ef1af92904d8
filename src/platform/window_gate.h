#pragma once

#include <QObject>

namespace platform {

// Whether the program's windows may be on the screen now. The program's lock
// shuts the gate while it holds the windows hidden and opens it again once the
// start-up password was typed; nothing else moves it. The boxes of the
// platform ask it: a box due while the gate is shut waits for it to open, and
// a box the lock hid comes back unanswered once it opens.
class WindowGate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return open_; }
    // How many times the gate was shut so far: a box that sees the count move
    // while it was up was hidden by a lock, however soon the lock ended.
    int timesShut() const { return timesShut_; }
    void shut();
    void open();
    // Runs the program's events until the gate is open: true at once when it
    // is; false when the program ends first.
    bool waitUntilOpen();

Q_SIGNALS:
    void opened();

private:
    bool open_ = true;
    int timesShut_ = 0;
};

} // namespace platform
