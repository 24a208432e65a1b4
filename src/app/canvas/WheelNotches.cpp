/*
 * Carries a signed remainder between calls: deltas of 50, 50, 50 answer 0, 0, 1 and leave 30.
 */
#include "canvas/WheelNotches.h"

namespace Tamsel {

int WheelNotches::Add(int delta) noexcept
{
    if ((delta > 0 && remainder_ < 0) || (delta < 0 && remainder_ > 0)) {
        remainder_ = 0;
    }
    remainder_ += delta;
    const int notches = remainder_ / Notch;
    remainder_ -= notches * Notch;
    return notches;
}

}
