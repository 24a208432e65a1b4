// The built-in colours of the sheet grids.
#include "appearance/BuiltInStyleValues.h"

#include <array>
#include <charconv>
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

double Channel(std::string_view text, std::size_t at)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
    if (error != std::errc() || end != text.data() + at + 2) {
        throw std::invalid_argument("not a colour: " + std::string(text));
    }
    return value / 255.0;
}

}

PaintValue BuiltInStyleValues::FromHex(std::string_view text)
{
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) {
        throw std::invalid_argument("not a colour: " + std::string(text));
    }
    const std::size_t rgb = text.size() == 9 ? 3 : 1;
    const double alpha = text.size() == 9 ? Channel(text, 1) : 1.0;
    return PaintValue::Color({Channel(text, rgb), Channel(text, rgb + 2), Channel(text, rgb + 4), alpha});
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
