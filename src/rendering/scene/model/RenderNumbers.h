// The finite-number guard: every number that enters scene geometry is a finite single-precision float.
#pragma once

#include "rendering/geometry/Path.h"

namespace Tamsel {

class RenderNumbers {
public:
    RenderNumbers() = delete;

    // The value as a float, rounded to nearest; "RENDER_NUMBER_RANGE" (empty field) when that float
    // would be infinite or NaN, that is for NaN and for doubles beyond ±3.4028235e38.
    static float Single(double value);
    // Fails like Single when a coordinate of the path is not finite.
    static void Path(const Orvane::Rendering::Geometry::Path& path);
};

}
