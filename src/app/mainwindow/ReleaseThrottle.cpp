// How often unused memory is given back.
#include "mainwindow/ReleaseThrottle.h"

namespace Tamsel {

bool ReleaseThrottle::Take(std::int64_t nowMs) noexcept
{
    if (last_ && nowMs - *last_ < IntervalMs) {
        return false;
    }
    last_ = nowMs;
    return true;
}

}
