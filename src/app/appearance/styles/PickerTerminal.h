// How one element pick ended.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

struct PickerTerminal {
    std::int64_t Token = 0;
    std::string Reason;
    // The high-resolution clock when the pick ended, in nanoseconds of the UI clock.
    std::int64_t Tick = 0;

    friend bool operator==(const PickerTerminal&, const PickerTerminal&) = default;
};

}
