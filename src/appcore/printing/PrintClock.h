// The one clock that print runs, numbering, scene building and the barcode preflight share;
// replaceable, so that tests and time-dependent fields never wait for real time.
#pragma once

#include "core/document/DocumentFields.h"

#include <chrono>
#include <memory>

namespace Tamsel {

// Where the print clock takes its time from.
class TimeProvider {
public:
    virtual ~TimeProvider() = default;

    virtual std::chrono::system_clock::time_point UtcNow() const = 0;
    // The local time's distance from UTC at the instant (daylight saving included).
    virtual std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point instant) const = 0;
};

// One clock per set of program services (Orvane::Core::ServiceSlot); safe from any thread.
class PrintClock {
public:
    PrintClock() = delete;

    // The current local wall-clock time: the provider's instant plus its offset, to the second.
    static Orvane::Core::DocumentFields::Time Now();
    // The provider's current instant, for UTC time stamps.
    static std::chrono::system_clock::time_point UtcNow();
    // The provider's local offset from UTC at the instant, for times written with their offset. Any
    // year from 1 to 9999 is taken: an instant beyond the system clock's range (about 1678 to 2262)
    // gets the offset at the nearest instant the clock holds.
    static std::chrono::seconds LocalOffset(std::chrono::sys_seconds instant);

    // Installs the provider every later reading uses; none puts the system clock back. A fresh
    // set of services starts with the system clock.
    static void Replace(std::shared_ptr<const TimeProvider> provider);
};

}
