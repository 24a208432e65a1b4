// What the main window keeps about printing between prints: the output medium, the turn choice,
// the last print target, the label count of the next print and the text of a refused plan.
#pragma once

#include "appcore/targets/PrintTarget.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

struct PrintScreenState {
    // Labels on a roll, or laid out on A4 sheet templates.
    static constexpr std::string_view Roll = "roll";
    static constexpr std::string_view Sheets = "a4";

    std::string Medium = std::string(Roll);
    // Copied into every job target.
    std::string Turn = "auto";
    // Set after a delivered label print.
    std::optional<PrintTarget> LastTarget;
    // How many labels a print of the open label gives; express print and the test print set 1.
    std::int32_t LabelCount = 1;
    // Why the last plan was refused (too many labels); empty when it was not.
    std::string RefusedPlan;

    bool OnSheets() const noexcept { return Medium == Sheets; }
};

}
