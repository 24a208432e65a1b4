// The slot of one kind of process-wide state: the instance in force, which a whole new set of
// services (the program's at start, a test's fresh one) replaces without the callers noticing.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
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

    // Winds down the service in force, if its kind must end before the set before it returns.
    virtual void EndInstalled() = 0;

    // Installs `service` (none: a new default one at the next use) and returns the one in force.
    virtual std::shared_ptr<void> ExchangeErased(std::shared_ptr<void> service) = 0;
};

// `Service` is default-constructible into the program's initial state (no policy, the system
// clock...). Callers keep the shared pointer for the length of one operation, so that a set
// replaced meanwhile stays alive until they are done with it. Safe from any thread.
// `EndFirst` (a member function of `Service`, if any) is called on the service in force as its set
// ends, before any slot gets its earlier service back: for state whose own work would otherwise
// go on beside the set restored, such as threads still running.
template <typename Service, auto EndFirst = nullptr> class ServiceSlot final : private ServiceSlotBase {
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

    void EndInstalled() override
    {
        if constexpr (!std::is_null_pointer_v<decltype(EndFirst)>) {
            // Ended outside the lock: the service's own work may still reach this slot meanwhile.
            std::shared_ptr<Service> service;
            {
                std::lock_guard guard(lock_);
                service = service_;
            }
            if (service) {
                std::invoke(EndFirst, *service);
            }
        }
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
