// The digit groups of a retail caption: where the retail standards put each group, and the add-on.
#include "rendering/captions/RetailGroups.h"

#include "barcode/BarcodeDimensions.h"
#include "core/text/Utf16.h"
#include "rendering/captions/CaptionUnits.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace Orvane::Rendering::RetailGroups {
namespace {

using CaptionUnits::PointsPerMM;
using CaptionUnits::RetailGapMM;
using CaptionUnits::RetailModulePt;

// Characters counted from 1; anchor in modules from the end of the left quiet zone, width in modules.
struct GroupRow {
    // Counted from 1, so first 8 with count 6 takes characters 8 to 13, which AddMainGroups reads
    // as substr(7, 6).
    std::size_t first;
    std::size_t count;
    int anchor;
    int width;
    std::int32_t alignment;
    bool outer;
};

struct KindRow {
    std::string_view base;
    // UTF-16 code units the main text must have.
    std::size_t length;
    // Left quiet zone in modules, which the encoder's vector area includes.
    int quiet;
    // Main symbol width in modules, quiet zones excluded.
    int symbolWidth;
    // Listed in reading order, which is also the order the groups come out of Make.
    std::vector<GroupRow> groups;
};

// These are the values of Group::Alignment, whose sign picks which edge of the ink sits on the
// anchor.
constexpr std::int32_t Right = -1;
constexpr std::int32_t Centre = 0;
constexpr std::int32_t Left = 1;

const std::array<KindRow, 4>& Table()
{
    // Built once, on the first call, and kept until the program ends, so the row pointers RowOf
    // gives out stay valid.
    static const std::array<KindRow, 4> table = {{
        {"ean13", 13, 11, 95,
            {{1, 1, -2, 9, Right, false}, {2, 6, 24, 42, Centre, false}, {8, 6, 71, 42, Centre, false}}},
        {"ean8", 8, 7, 67, {{1, 4, 17, 28, Centre, false}, {5, 4, 50, 28, Centre, false}}},
        {"upca", 12, 9, 95,
            {{1, 1, -5, 4, Right, true}, {2, 5, 28, 35, Centre, false}, {7, 5, 67, 35, Centre, false},
                {12, 1, 100, 4, Left, true}}},
        {"upce", 8, 9, 51, {{1, 1, -5, 4, Right, true}, {2, 6, 24, 42, Centre, false}, {8, 1, 54, 4, Left, true}}},
    }};
    return table;
}

// Null means that the base has no retail row, and Make then returns no groups.
const KindRow* RowOf(std::string_view base)
{
    const auto& table = Table();
    const auto found
        = std::find_if(table.begin(), table.end(), [base](const KindRow& row) { return row.base == base; });
    return found == table.end() ? nullptr : &*found;
}

// Always gives at least one part, even for an empty caption, so Make can take the front part
// without a test. "12+34" gives two parts and "1+2+3" gives three, which Make treats as having no
// add-on.
std::vector<std::string> SplitAtPlus(const std::string& caption)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t plus = caption.find('+'); plus != std::string::npos; plus = caption.find('+', start)) {
        parts.push_back(caption.substr(start, plus - start));
        start = plus + 1;
    }
    parts.push_back(caption.substr(start));
    return parts;
}

void AddMainGroups(const KindRow& row, const std::string& main, std::vector<CaptionEngine::Group>& groups)
{
    const std::u16string text = Core::Utf16::ToUtf16(main);
    // The offsets in the rows hold only for this exact length; any other text gets no main groups.
    if (text.size() != row.length) {
        return;
    }
    for (const GroupRow& group : row.groups) {
        // Anchors become points from the symbol's left edge: for ean13 the second group sits at 11
        // + 24 = 35 modules, or 11.55 mm, with 42 modules of room.
        groups.push_back({Core::Utf16::ToUtf8(text.substr(group.first - 1, group.count)),
            (row.quiet + group.anchor) * RetailModulePt, group.alignment, group.width * RetailModulePt, group.outer,
            false, 0});
    }
}

// The add-on bars are those right of the main symbol; none gives no group.
std::optional<CaptionEngine::Group> Addon(
    const KindRow& row, std::string_view kind, const Tamsel::BarcodeRecord& record, const std::string& text)
{
    // For ean13 this is 11 + 95 = 106 modules, counted from the left edge with the quiet zone
    // included.
    const auto mainEnd = static_cast<float>(row.quiet + row.symbolWidth);
    bool any = false;
    float x0 = 0;
    float x1 = 0;
    float y0 = 0;
    for (const Tamsel::VectorRect& rect : *record.Rects()) {
        // Rectangles are stored in half modules, so halving brings them to the unit of mainEnd.
        const float x = rect.X() / 2;
        if (!(x > mainEnd)) {
            continue;
        }
        const float right = (rect.X() + rect.W()) / 2;
        const float y = rect.Y() / 2;
        // The first add-on bar seeds the bounds; starting from the zeros instead would pull x0 and
        // y0 to the symbol's corner.
        x0 = any ? std::min(x0, x) : x;
        x1 = any ? std::max(x1, right) : right;
        y0 = any ? std::min(y0, y) : y;
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    // The share of the symbol above the add-on bars, applied to the retail height in millimetres,
    // less the gap: a tenth of 20 mm leaves 2 - 0.165 = 1.835 mm. The floor of 0.001 avoids a
    // division by zero, and a negative room becomes 0 below.
    const double room = y0 / std::max(0.001, record.SymbolHeight()) * Barcode::BarcodeDimensions::RetailHeight(kind)
        - RetailGapMM;
    return CaptionEngine::Group{text, (double{x0} + x1) / 2 * RetailModulePt, Centre,
        (double{x1} - x0) * RetailModulePt, false, true, std::max(0.0, room * PointsPerMM)};
}

}

std::vector<CaptionEngine::Group> Make(std::string_view kind, const Tamsel::BarcodeRecord& record)
{
    std::vector<CaptionEngine::Group> groups;
    const KindRow* row = RowOf(Barcode::BarcodeDimensions::RetailBase(kind));
    if (row == nullptr) {
        return groups;
    }
    const std::vector<std::string> parts = SplitAtPlus(record.Caption());
    AddMainGroups(*row, parts.front(), groups);
    // The add-on does not depend on the main groups, so it is kept even when the main text had the
    // wrong length.
    if (parts.size() == 2) {
        if (auto addon = Addon(*row, kind, record, parts[1])) {
            groups.push_back(std::move(*addon));
        }
    }
    return groups;
}

}
