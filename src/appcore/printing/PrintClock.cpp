// The replaceable clock of printing, over the system clock and the system's time zone by default.
#include "appcore/printing/PrintClock.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace Tamsel {
namespace {

class SystemTimeProvider final : public TimeProvider {
public:
    std::chrono::system_clock::time_point UtcNow() const override { return std::chrono::system_clock::now(); }

    std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point instant) const override
    {
        // The C library reads the system's zone (and TZ); g++ 12 has no time-zone database in <chrono>.
        const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
        std::tm local{};
        if (localtime_r(&seconds, &local) == nullptr) {
            return std::chrono::seconds(0);
        }
        return std::chrono::seconds(local.tm_gmtoff);
    }
};

struct ClockSlot {
    std::mutex lock;
    std::shared_ptr<const TimeProvider> provider = std::make_shared<SystemTimeProvider>();
};

ClockSlot& Slot()
{
    static ClockSlot slot;
    return slot;
}

std::shared_ptr<const TimeProvider> Current()
{
    ClockSlot& slot = Slot();
    std::lock_guard guard(slot.lock);
    return slot.provider;
}

}

Orvane::Core::DocumentFields::Time PrintClock::Now()
{
    const std::shared_ptr<const TimeProvider> provider = Current();
    const auto instant = provider->UtcNow();
    const auto local
        = std::chrono::floor<std::chrono::seconds>(instant.time_since_epoch()) + provider->LocalOffset(instant);
    return Orvane::Core::DocumentFields::Time(local);
}

std::chrono::system_clock::time_point PrintClock::UtcNow()
{
    return Current()->UtcNow();
}

void PrintClock::Replace(std::shared_ptr<const TimeProvider> provider)
{
    if (!provider) {
        provider = std::make_shared<SystemTimeProvider>();
    }
    ClockSlot& slot = Slot();
    std::lock_guard guard(slot.lock);
    slot.provider = std::move(provider);
}

}
