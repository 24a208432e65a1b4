// The built-in colours of the sheet grids.
#include "appearance/BuiltInStyleValues.h"

#include "rendering/scene/SceneColor.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Tamsel {
namespace {

// The sheet window's grid has its own look; every other sheet grid (the editor's side panel) gets
// the family's. "#008EFF30" is read alpha first, so the side panel's selection tint is invisible.
constexpr std::string_view SheetWindowGrid = "sheets.grid.paint";

struct SheetGridPart {
    std::string_view part;
    std::string_view sheetWindow;
    std::string_view family;
};

constexpr std::array<SheetGridPart, 6> SheetGridParts = {{
    {"selected", "#008EFF", "#008EFF30"},
    {"focus", "#008EFF", "#008EFF"},
    {"badgeAuto", "#008EFF", "#DADADA"},
    {"blocked", "#475B6B", "#80808070"},
    {"badgeManual", "#AEB7C1", "#DADADA"}, // 174, 183, 193
    {"badgeText", "#FFFFFF", "#DADADA"},
}};

// "grid" and any part not named above.
constexpr std::string_view SheetGridOtherPart = "#DADADA";

}

PaintValue BuiltInStyleValues::FromHex(std::string_view text)
{
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) {
        throw std::invalid_argument("not a colour: " + std::string(text));
    }
    // Six digits are opaque; eight are read alpha first, as scene colours are.
    const std::uint32_t argb = SceneColor::Argb(text.size() == 7 ? "#ff" + std::string(text.substr(1)) : std::string(text));
    const auto channel = [argb](int shift) { return double((argb >> shift) & 0xFFu) / 255.0; };
    return PaintValue::Color({channel(16), channel(8), channel(0), channel(24)});
}

std::optional<PaintValue> BuiltInStyleValues::Color(const UiDescriptor& element, std::string_view part)
{
    if (element.Family != "sheetGrid") {
        return std::nullopt;
    }
    const bool sheetWindow = element.Id == SheetWindowGrid;
    for (const SheetGridPart& row : SheetGridParts) {
        if (row.part == part) {
            return FromHex(sheetWindow ? row.sheetWindow : row.family);
        }
    }
    return FromHex(SheetGridOtherPart);
}

}
