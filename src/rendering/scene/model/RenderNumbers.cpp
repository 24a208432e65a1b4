// The finite-number guard: every number that enters scene geometry is a finite single-precision float.
#include "rendering/scene/model/RenderNumbers.h"

#include "core/services/TamselError.h"

#include <cmath>
#include <limits>

namespace Tamsel {

namespace {

constexpr double LargestFloat = std::numeric_limits<float>::max();
// Half a unit in the last place of the largest float (2^104 at that exponent): doubles from here on
// round to infinity, the tie included, since the largest float's significand is odd.
constexpr double FirstInfinite = LargestFloat + 0x1p103;

}

float RenderNumbers::Single(double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < FirstInfinite)) {
        throw TamselError("RENDER_NUMBER_RANGE", "");
    }
    // Between the largest float and the rounding limit the nearest float is the largest one; the
    // conversion itself is only defined inside the float range.
    if (magnitude > LargestFloat) {
        return static_cast<float>(std::copysign(LargestFloat, value));
    }
    return static_cast<float>(value);
}

void RenderNumbers::Path(const Orvane::Rendering::Geometry::Path& path)
{
    // Path points are floats already: only a non-finite one can fail the conversion.
    Orvane::Rendering::Geometry::RequireFinite(path);
}

}
