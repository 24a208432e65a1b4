// The pages of one print, in order, with the scale, margin and purpose they are printed with.
#pragma once

#include "appcore/plans/PrintPagePlan.h"

#include <memory>
#include <string>
#include <vector>

namespace Tamsel {

// Shared and never changed once made; plans compare their page lists by identity, not content.
using PrintPagePlanList = std::shared_ptr<const std::vector<PrintPagePlan>>;

struct SoftwarePrintPlan {
    // Never null.
    PrintPagePlanList Pages = std::make_shared<const std::vector<PrintPagePlan>>();
    // A percentage text.
    std::string Scale = "100%";
    double MarginMM = 0;
    // "ziver", "data-label", "sheets" or "reprint".
    std::string Purpose = "ziver";

    bool operator==(const SoftwarePrintPlan&) const = default;
};

}
