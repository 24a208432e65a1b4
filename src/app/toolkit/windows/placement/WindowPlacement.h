// A window's remembered size and position.
#pragma once

#include <cstdint>

namespace Tamsel {

struct WindowPlacement {
    // The client area in device-independent units.
    double Width = 0;
    double Height = 0;
    // The outer top-left corner in screen pixels.
    std::int32_t X = 0;
    std::int32_t Y = 0;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

}
