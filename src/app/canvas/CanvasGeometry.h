// Small rectangle sums the canvas's files share.
#pragma once

#include "core/measures/MmRect.h"

namespace Tamsel::CanvasGeometry {

// The rectangle with `by` millimetres more on every side.
inline Orvane::Core::MmRect Grown(const Orvane::Core::MmRect& r, double by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}
