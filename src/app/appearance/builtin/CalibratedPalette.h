// The calibrated colours the dark look is drawn from, by name.
#pragma once

#include "appearance/elements/PaintValue.h"
#include "core/json/JsonFwd.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class CalibratedPalette {
public:
    // Every name the built-in rules draw with.
    static constexpr std::array<std::string_view, 16> Names = {"accent", "border", "borderSoft", "chrome",
        "disabled", "field", "hover", "panel", "panelSecondary", "pressed", "row", "secondary", "selectionBlend10",
        "selectionBorder", "selectionSoft", "text"};

    // One object whose members are arrays of four numbers 0 to 1 (red, green, blue, alpha); every name
    // of Names must be present. Further names are kept. InvalidDataError naming the fault otherwise.
    static CalibratedPalette Read(const Orvane::Core::Json& root);

    // The colour of that name; std::out_of_range for a name the palette lacks.
    PaintValue Colour(std::string_view name) const;

private:
    std::map<std::string, std::vector<double>, std::less<>> colours_;
};

}
