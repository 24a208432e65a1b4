// The replaceable clock of printing, over the system clock and the system's time zone by default.
#include "appcore/printing/PrintClock.h"

#include "core/services/ServiceSlot.h"

#include <algorithm>
#include <ctime>
#include <memory>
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

// The clock of one set of program services.
struct ClockSetting {
    std::mutex lock;
    std::shared_ptr<const TimeProvider> provider = std::make_shared<SystemTimeProvider>();
};

std::shared_ptr<const TimeProvider> Current()
{
    const auto setting = Orvane::Core::ServiceSlot<ClockSetting>::Installed();
    std::lock_guard guard(setting->lock);
    return setting->provider;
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

std::chrono::seconds PrintClock::LocalOffset(std::chrono::sys_seconds instant)
{
    using namespace std::chrono;
    // In nanoseconds the clock spans only some 584 years: a journal's year 1 would overflow it.
    static constexpr sys_seconds First = ceil<seconds>(system_clock::time_point::min());
    static constexpr sys_seconds Last = floor<seconds>(system_clock::time_point::max());
    return Current()->LocalOffset(std::clamp(instant, First, Last));
}

void PrintClock::Replace(std::shared_ptr<const TimeProvider> provider)
{
    if (!provider) {
        provider = std::make_shared<SystemTimeProvider>();
    }
    const auto setting = Orvane::Core::ServiceSlot<ClockSetting>::Installed();
    std::lock_guard guard(setting->lock);
    setting->provider = std::move(provider);
}

}
