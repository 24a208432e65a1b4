// The operation budget that every operation building scene content charges.
#pragma once

#include "rendering/geometry/Path.h"

#include <cstdint>

namespace Tamsel {

// Charges are never given back while a scene is built; an implementation fails with
// "OPERATION_STAGING_CAP" once its operation has charged too much.
class IRasterBudget {
public:
    virtual ~IRasterBudget() = default;

    // Charge that many bytes.
    virtual void Reserve(std::int64_t bytes) = 0;
    // Check that every point of the path is finite, then charge it as ReplayPath of its point count.
    virtual void Path(const Orvane::Rendering::Geometry::Path& path) = 0;
    // Charge ReplayPathBytes(pointCount).
    virtual void ReplayPath(std::int32_t pointCount) = 0;
};

// The text engine takes the same object.
using ITextBudget = IRasterBudget;

// What a path of that many points costs to keep and replay: count × 128 + 256 bytes.
std::int64_t ReplayPathBytes(std::int32_t pointCount);

// The point count of a path as the budget counts it; an overflow error above 32 bits.
std::int32_t BudgetPointCount(const Orvane::Rendering::Geometry::Path& path);

}
