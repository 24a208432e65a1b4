// The lock of the counter store: one process-wide gate, then the lock file beside the counter file.
#pragma once

#include "appcore/codes/CrossProcessLock.h"

#include <mutex>
#include <optional>
#include <string>

namespace Tamsel {

// Held for one operation on the counter file; both locks are released in reverse order. Nested
// holds in one thread (and holds of the marking-code store's lock file) share the lock file.
class FieldCounterLock {
public:
    static constexpr const char* BusyMessage = "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы.";

    // Takes the gate, then "<counter file>.lock" through CrossProcessLock::Take (its folder made
    // when missing, another copy waited for up to 15 s, then InvalidDataError with the busy text);
    // a link on the path is refused; other failures pass through.
    explicit FieldCounterLock(const std::string& counterFile);
    ~FieldCounterLock();

    FieldCounterLock(const FieldCounterLock&) = delete;
    FieldCounterLock& operator=(const FieldCounterLock&) = delete;

    // Whether this thread holds the store's gate now: the marking-code store's lock must never be
    // taken then, because that store settles counter ranges while it holds its own.
    static bool HeldOnThisThread() noexcept;

private:
    std::unique_lock<std::recursive_mutex> gate_;
    std::optional<CrossProcessLock::Release> file_;
};

}
