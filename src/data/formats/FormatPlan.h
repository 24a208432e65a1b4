// One number format code translated: which of the display paths it may take, each prepared.
#pragma once

#include <string_view>

namespace Tamsel {

struct FormatPlan {
    // Exactly "@": the raw text as it is.
    bool Text = false;

    static FormatPlan Translate(std::string_view code);
};

}
