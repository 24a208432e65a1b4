// The failure of a table read whose caller asked it to stop.
#pragma once

#include <stop_token>
#include <system_error>

namespace Tamsel {

inline void ThrowIfStopped(const std::stop_token& stop)
{
    if (stop.stop_requested()) {
        throw std::system_error(std::make_error_code(std::errc::operation_canceled), "The table read was cancelled");
    }
}

}
