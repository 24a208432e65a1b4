// A raster budget that refuses once its total passes a limit, to fail a page at a chosen label.
#pragma once

#include "core/services/TamselError.h"
#include "rendering/scene/model/RasterBudget.h"

#include <cstdint>

class CappedBudget final : public Tamsel::IRasterBudget {
public:
    explicit CappedBudget(std::int64_t limit) : limit_(limit) {}
    void Reserve(std::int64_t bytes) override
    {
        if (total_ + bytes > limit_) {
            throw Tamsel::TamselError("OPERATION_STAGING_CAP", "");
        }
        total_ += bytes;
    }
    void Path(const Orvane::Rendering::Geometry::Path& path) override
    {
        ReplayPath(Tamsel::BudgetPointCount(path));
    }
    void ReplayPath(std::int32_t pointCount) override { Reserve(Tamsel::ReplayPathBytes(pointCount)); }
    std::int64_t Total() const { return total_; }

private:
    std::int64_t limit_;
    std::int64_t total_ = 0;
};
