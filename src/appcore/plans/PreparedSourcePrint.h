// A print plan together with the source each of its pages was made from.
#pragma once

#include "appcore/plans/SoftwarePrintPlan.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tamsel {

// Shared and never changed once made; compared by identity, like the page list.
using SourceIndexList = std::shared_ptr<const std::vector<std::int32_t>>;

struct PreparedSourcePrint {
    SoftwarePrintPlan Plan = {};
    // Never null; position n holds the source index of page n of the plan.
    SourceIndexList SourceIndices = std::make_shared<const std::vector<std::int32_t>>();

    bool operator==(const PreparedSourcePrint&) const = default;
};

}
