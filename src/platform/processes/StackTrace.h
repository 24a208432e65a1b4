// The calling thread's stack as text, for fault records taken where the failing frames still exist.
#pragma once

#include <string>

namespace Orvane::Platform {

class StackTrace {
public:
    // One line per frame (lines joined by line feeds), innermost first, each "binary(symbol+offset) [address]" as glibc gives
    // it (functions the binary does not export show as offsets only), without this function's own
    // frame. Empty when the frames cannot be read.
    static std::string Current();
};

}
