#include "appcore/home/HomePreviewResolution.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {

double HomePreviewResolution::Large(double widthPt, double heightPt)
{
    // NaN would pass the clamp unchanged and reach the raster as a resolution.
    if (!std::isfinite(widthPt) || !std::isfinite(heightPt) || widthPt <= 0 || heightPt <= 0) {
        throw TamselError("RASTER_DIMENSIONS", "");
    }
    return std::clamp(LargePixelsPerInch / std::max(widthPt, heightPt), LargeMin, LargeMax);
}

}
