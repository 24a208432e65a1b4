// The update state in force for the program's set of services, and its replacement by a new setup.
#include "appcore/updates/UpdateState.h"

#include "core/services/ServiceSlot.h"

#include <utility>

namespace Tamsel {
namespace {

struct StateInForce {
    StateInForce() = default;
    StateInForce(const StateInForce&) = delete;
    StateInForce& operator=(const StateInForce&) = delete;
    // The set of services ends: the work of its state stops instead of running on unseen.
    ~StateInForce()
    {
        if (current) {
            current->stop.request_stop();
        }
    }

    std::mutex lock;
    std::shared_ptr<UpdateState> current;
};

using StateSlot = Orvane::Core::ServiceSlot<StateInForce>;

}

std::shared_ptr<UpdateState> CurrentUpdateState()
{
    const auto slot = StateSlot::Installed();
    std::lock_guard guard(slot->lock);
    if (!slot->current) {
        slot->current = std::make_shared<UpdateState>();
    }
    return slot->current;
}

void ProgramUpdates::Configure(UpdateSetup setup)
{
    auto fresh = std::make_shared<UpdateState>();
    fresh->setup = std::move(setup);
    const auto slot = StateSlot::Installed();
    std::shared_ptr<UpdateState> replaced;
    {
        std::lock_guard guard(slot->lock);
        replaced = std::exchange(slot->current, std::move(fresh));
    }
    if (replaced) {
        replaced->stop.request_stop();
    }
}

}
