/*
 * Gives today's date and single-shot countdowns built on a QTimer; each countdown calls the
 * handler given to its latest start.
 */
#include "qt_services.h"

#include <QTimer>

namespace platform {

namespace {
class QtCountdown : public Countdown {
public:
    QtCountdown()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A copy: the handler may start this count again, replacing it.
            if (const auto expired = expired_)
                expired();
        });
    }
    void start(int seconds, std::function<void()> expired) override
    {
        // A second start before expiry replaces both the handler and the remaining time, since
        // QTimer::start restarts a running timer.
        expired_ = std::move(expired);
        timer_.start(std::chrono::seconds(seconds));
    }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
    std::function<void()> expired_;
};
} // namespace

QDate QtClock::today() const
{
    return QDate::currentDate();
}

std::unique_ptr<Countdown> QtClock::newCountdown()
{
    return std::make_unique<QtCountdown>();
}

} // namespace platform
