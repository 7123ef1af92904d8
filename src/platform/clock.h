#pragma once

#include <QDate>

#include <functional>
#include <memory>

namespace platform {

// A one-shot count of seconds, restartable.
class Countdown {
public:
    virtual ~Countdown() = default;
    // Starts the count anew (a running one is dropped): `expired` runs once,
    // `seconds` from now, unless the count is started again or stopped first.
    virtual void start(int seconds, std::function<void()> expired) = 0;
    virtual void stop() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Today's local date.
    virtual QDate today() const = 0;
    // A new countdown on this clock's time.
    virtual std::unique_ptr<Countdown> newCountdown() = 0;
};

} // namespace platform
