// Timing of interface work and the sink of the optional interface trace.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace Tamsel {

class UiMeasurement {
public:
    UiMeasurement() = delete;

    using Reading = std::chrono::steady_clock::time_point;

    // The time between two readings of the high-resolution clock, in milliseconds.
    static double Milliseconds(Reading start, Reading end);

    // The trace keeps no records: this is where a trace writer would take them.
    template <typename Record> static void Write(const Record& /*record*/) {}

    // Why the optional trace stopped; none while it has not.
    static std::optional<std::string>& Warning();
};

}
