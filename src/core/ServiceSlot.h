// The slot of one kind of process-wide state: the instance in force, which a whole new set of
// services (the program's at start, a test's fresh one) replaces without the callers noticing.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace Orvane::Core {

// What a set of services exchanges without knowing the kind of state a slot holds.
class ServiceSlotBase {
public:
    ServiceSlotBase(const ServiceSlotBase&) = delete;
    ServiceSlotBase& operator=(const ServiceSlotBase&) = delete;

protected:
    // Every slot is listed from its first use on, so that ScopedServices reaches every one.
    ServiceSlotBase();
    virtual ~ServiceSlotBase();

private:
    friend class ScopedServices;

    // Installs `service` (none: a new default one at the next use) and returns the one in force.
    virtual std::shared_ptr<void> ExchangeErased(std::shared_ptr<void> service) = 0;
};

// `Service` is default-constructible into the program's initial state (no policy, the system
// clock...). Callers keep the shared pointer for the length of one operation, so that a set
// replaced meanwhile stays alive until they are done with it. Safe from any thread.
template <typename Service> class ServiceSlot final : private ServiceSlotBase {
public:
    static std::shared_ptr<Service> Installed()
    {
        ServiceSlot& slot = Instance();
        std::lock_guard guard(slot.lock_);
        if (!slot.service_) {
            slot.service_ = std::make_shared<Service>();
        }
        return slot.service_;
    }

private:
    ServiceSlot() = default;

    static ServiceSlot& Instance()
    {
        static ServiceSlot slot;
        return slot;
    }

    std::shared_ptr<void> ExchangeErased(std::shared_ptr<void> service) override
    {
        std::lock_guard guard(lock_);
        return std::exchange(service_, std::static_pointer_cast<Service>(std::move(service)));
    }

    std::mutex lock_;
    std::shared_ptr<Service> service_;
};

}
