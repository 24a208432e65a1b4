// The lock of the counter store: one process-wide gate, then the lock file beside the counter file.
#pragma once

#include "platform/files/LockFile.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace Tamsel {

// Held for one operation on the counter file; both locks are released in reverse order.
class FieldCounterLock {
public:
    // How long another running copy may hold the lock file before the store gives up.
    static constexpr std::chrono::seconds Waiting{15};

    // Takes the gate, then "<counter file>.lock" (its folder made when missing), retrying while
    // another copy holds it. After the waiting time: InvalidDataError with the running-copy text;
    // a link on either path is refused; other failures pass through.
    explicit FieldCounterLock(const std::string& counterFile);

    FieldCounterLock(const FieldCounterLock&) = delete;
    FieldCounterLock& operator=(const FieldCounterLock&) = delete;

private:
    std::unique_lock<std::recursive_mutex> gate_;
    std::optional<Orvane::Platform::LockFile> file_;
};

}
