// The per-queue gates of direct print runs.
#include "appcore/direct/DirectPrintGate.h"

#include "appcore/printing/QueueNames.h"

#include <map>

namespace Tamsel {

// Looks up or creates a queue's gate under a map-wide lock, while waiting in Take uses the gate's
// own lock, so one busy queue never blocks another.
std::shared_ptr<DirectPrintGate> DirectPrintGate::For(const std::string& queue)
{
    static std::mutex mapLock;
    static std::map<std::string, std::shared_ptr<DirectPrintGate>, QueueNameLess> gates;
    std::lock_guard guard(mapLock);
    auto& gate = gates[queue];
    if (!gate) {
        gate = std::make_shared<DirectPrintGate>();
    }
    return gate;
}

bool DirectPrintGate::Take(std::stop_token stop)
{
    std::unique_lock guard(lock_);
    // The wait ends with the predicate's value, so a free gate is taken even if a stop is already
    // requested.
    if (!freed_.wait(guard, stop, [this] { return !taken_; })) {
        return false;
    }
    taken_ = true;
    return true;
}

void DirectPrintGate::Release()
{
    {
        std::lock_guard guard(lock_);
        taken_ = false;
    }
    freed_.notify_one();
}

}
