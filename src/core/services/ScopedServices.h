// A whole fresh set of process-wide services for the life of one object; the set in force
// before is put back when it ends.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace Orvane::Core {

class ServiceSlotBase;

// Every slot (ServiceSlot) is emptied, so each kind of state is made new at its first use
// inside the scope, whatever library it belongs to. Scopes nest; they end in the reverse order
// of their start; at the end, the services that must end first (ServiceSlot's `EndFirst`) are
// ended before any slot gets its earlier service back. Meant for the program's start and for
// tests, not for running work: a caller that still holds a service of the old set keeps using it.
class ScopedServices {
public:
    ScopedServices();
    ~ScopedServices();

    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    std::vector<std::pair<ServiceSlotBase*, std::shared_ptr<void>>> previous_;
};

}
