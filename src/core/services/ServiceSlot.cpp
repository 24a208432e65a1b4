// The list of slots every set of services exchanges, and the scope that exchanges them all.
#include "core/services/ServiceSlot.h"
#include "core/services/ScopedServices.h"

#include <algorithm>

namespace Orvane::Core {
namespace {

// Only slots used at least once are listed: a slot never used holds nothing to put back.
struct SlotList {
    std::mutex lock;
    std::vector<ServiceSlotBase*> slots;
};

SlotList& Slots()
{
    static SlotList list;
    return list;
}

}

ServiceSlotBase::ServiceSlotBase()
{
    SlotList& list = Slots();
    std::lock_guard guard(list.lock);
    list.slots.push_back(this);
}

ServiceSlotBase::~ServiceSlotBase()
{
    SlotList& list = Slots();
    std::lock_guard guard(list.lock);
    std::erase(list.slots, this);
}

ScopedServices::ScopedServices()
{
    SlotList& list = Slots();
    std::lock_guard guard(list.lock);
    previous_.reserve(list.slots.size());
    for (ServiceSlotBase* slot : list.slots) {
        previous_.emplace_back(slot, slot->ExchangeErased(nullptr));
    }
}

ScopedServices::~ScopedServices()
{
    SlotList& list = Slots();
    // Ended outside the list's lock, since the work still running may use a slot still unlisted.
    std::vector<ServiceSlotBase*> inForce;
    {
        std::lock_guard guard(list.lock);
        inForce = list.slots;
    }
    for (ServiceSlotBase* slot : inForce) {
        slot->EndInstalled();
    }

    // Released after the list's lock: a service's destructor may use a slot still unlisted.
    std::vector<std::shared_ptr<void>> ended;
    std::lock_guard guard(list.lock);
    ended.reserve(list.slots.size());
    for (ServiceSlotBase* slot : list.slots) {
        // A slot first used inside the scope held nothing before it.
        const auto before = std::find_if(
            previous_.begin(), previous_.end(), [slot](const auto& entry) { return entry.first == slot; });
        ended.push_back(slot->ExchangeErased(before == previous_.end() ? nullptr : std::move(before->second)));
    }
}

}
