#pragma once

#include <QObject>

namespace platform {

// Tells when the desktop's screen locks.
class ScreenLockWatcher : public QObject {
    Q_OBJECT
public:
    ~ScreenLockWatcher() override = default;
    // Starts listening to the desktop; later calls do nothing. Where the
    // desktop gives no such news, nothing ever comes and nothing is shown.
    virtual void startWatching() = 0;

Q_SIGNALS:
    void screenLocked();
};

} // namespace platform
