// The application's operation budget: every charge counts into one capped operation accounting.
#pragma once

#include "core/budgets/OperationAccounting.h"
#include "rendering/scene/model/RasterBudget.h"

namespace Tamsel {

// A new budget starts at zero; its accounting fails with "OPERATION_STAGING_CAP" beyond 128 MiB in
// total or for a negative amount.
class OperationBudget final : public IRasterBudget {
public:
    void Reserve(std::int64_t bytes) override;
    void Path(const Orvane::Rendering::Geometry::Path& path) override;
    void ReplayPath(std::int32_t pointCount) override;

    const Orvane::Core::OperationAccounting& Accounting() const noexcept { return accounting_; }

private:
    Orvane::Core::OperationAccounting accounting_;
};

}
