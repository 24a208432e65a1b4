// The marking-system settings in force, per set of program services.
#include "appcore/markingsystem/MarkingSystemSettings.h"

#include "core/services/ServiceSlot.h"

#include <mutex>
#include <utility>

namespace Tamsel {
namespace {

struct MarkingSettingsInForce {
    std::mutex lock;
    MarkingSystemSettings settings;
};

}

MarkingSystemSettings MarkingSystemSettings::Current()
{
    const auto slot = Orvane::Core::ServiceSlot<MarkingSettingsInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    return slot->settings;
}

void MarkingSystemSettings::Configure(MarkingSystemSettings settings)
{
    const auto slot = Orvane::Core::ServiceSlot<MarkingSettingsInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    slot->settings = std::move(settings);
}

}
