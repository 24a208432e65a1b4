// The real-time clock of the UI dispatcher's timers.
#include "toolkit/context/UiClock.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace Tamsel {
namespace {

class SystemUiClock final : public UiClock {
public:
    SystemUiClock()
    {
        timer_.setSingleShot(true);
        // A coarse timer may fire a little early; the dispatcher would only find nothing due yet.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (Now() < at_) {
                Arm();
                return;
            }
            std::exchange(wake_, nullptr)();
        });
    }

    TimePoint Now() const override { return std::chrono::steady_clock::now(); }

    void WakeAt(TimePoint at, std::function<void()> wake) override
    {
        at_ = at;
        wake_ = std::move(wake);
        Arm();
    }

private:
    void Arm()
    {
        // Rounded up: a timer of whole milliseconds must not wake before `at_`.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Now());
        timer_.start(std::max(left, std::chrono::milliseconds(0)));
    }

    QTimer timer_;
    TimePoint at_;
    std::function<void()> wake_;
};

}

std::shared_ptr<UiClock> UiClock::System()
{
    return std::make_shared<SystemUiClock>();
}

}
