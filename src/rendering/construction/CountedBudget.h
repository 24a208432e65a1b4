// An operation budget that passes every charge on and counts the bytes, so that a construction
// knows what each element cost.
#pragma once

#include "rendering/scene/model/RasterBudget.h"

#include <cstdint>

namespace Orvane::Rendering::Construction {

class CountedBudget final : public Tamsel::IRasterBudget {
public:
    explicit CountedBudget(Tamsel::IRasterBudget& inner) : inner_(inner) {}

    void Reserve(std::int64_t bytes) override
    {
        inner_.Reserve(bytes);
        charged_ += bytes;
    }
    void Path(const Geometry::Path& path) override
    {
        inner_.Path(path);
        charged_ += Tamsel::ReplayPathBytes(Tamsel::BudgetPointCount(path));
    }
    void ReplayPath(std::int32_t pointCount) override
    {
        inner_.ReplayPath(pointCount);
        charged_ += Tamsel::ReplayPathBytes(pointCount);
    }

    // Every byte charged so far.
    std::int64_t Charged() const noexcept { return charged_; }

private:
    Tamsel::IRasterBudget& inner_;
    std::int64_t charged_ = 0;
};

}
