// What the operation budget charges for paths.
#include "rendering/scene/model/RasterBudget.h"

#include <limits>
#include <stdexcept>

namespace Tamsel {

std::int64_t ReplayPathBytes(std::int32_t pointCount)
{
    // Cannot overflow in 64 bits: |count| < 2^31, so |count × 128 + 256| < 2^39.
    return std::int64_t{pointCount} * 128 + 256;
}

std::int32_t BudgetPointCount(const Orvane::Rendering::Geometry::Path& path)
{
    const std::size_t count = path.PointCount();
    if (count > std::size_t(std::numeric_limits<std::int32_t>::max())) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    return static_cast<std::int32_t>(count);
}

}
