// One number format code translated: which of the display paths it may take, each prepared.
#pragma once

#include "data/formats/NumberPattern.h"
#include "data/formats/TimeFormats.h"

#include <optional>
#include <string_view>

namespace Tamsel {

struct FormatPlan {
    // Exactly "@": the raw text as it is.
    bool Text = false;
    std::optional<ElapsedFormat> Elapsed;
    std::optional<LiteralClockFormat> LiteralClock;
    std::optional<DateFormat> Date;
    // None: the general form.
    std::optional<NumberPattern> Number;

    static FormatPlan Translate(std::string_view code);
};

}
