// Helpers of the sheet cell clipboard tests: a composition whose active sheet has 4 columns and 7
// rows of 48 × 40 mm cells, placements of a 40 × 30 mm label written straight into it, and the
// clipboard document built by hand.
#pragma once

#include "core/json/Json.h"
#include "sheet/Composition.h"
#include "sheet/SheetLayout.h"
#include "support/Guids.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SheetCellsTests {

using Orvane::Core::Json;
using Orvane::SheetComposition::Composition;
using Orvane::SheetComposition::SheetLayout;
using TestSupport::Guid;

// A4 with the grid centred: 4 × 48 + 9 + 9 = 210 and 7 × 40 + 8.5 + 8.5 = 297.
inline Json FourColumns()
{
    Json format = SheetLayout::Default();
    format["id"] = "test-48x40";
    format["cellWidthMM"] = 48;
    format["columns"] = 4;
    format["marginLeftMM"] = 9;
    format["marginRightMM"] = 9;
    return format;
}

// A placement fitted upright at full size into a 48 × 40 mm cell.
inline Json PlacementOf(unsigned long long id, double width = 40, double height = 30)
{
    return Json {{"id", Guid(id)}, {"sourceDocumentID", Guid(7)}, {"sourceName", "Молоко"}, {"colorHex", "#008EFF"},
        {"document", Json {{"id", Guid(100 + id)}, {"ziver", {{"widthMM", width}, {"heightMM", height}}}}},
        {"previewPNGBase64", ""}, {"manualRotationQuarterTurns", nullptr}, {"resolvedRotationQuarterTurns", 0},
        {"sourceCategory", "native"}, {"sourceWidthMM", width}, {"sourceHeightMM", height}, {"contentScale", 1}};
}

// Puts the placement into the page's cell as it is.
inline Composition::Change PlaceAt(std::int32_t page, std::int32_t cell, Json placement)
{
    return [=](Json& value, std::vector<std::string>&) {
        value["sheets"][page]["placements"][std::to_string(cell)] = placement;
    };
}

inline void Place(Composition& composition, std::int32_t cell, unsigned long long id)
{
    composition.Edit(PlaceAt(composition.ActiveIndex(), cell, PlacementOf(id)));
}

inline void Block(Composition& composition, const std::vector<std::int32_t>& cells)
{
    composition.Selection(cells);
    composition.Block(true);
    composition.Selection({});
}

// A composition of one page of FourColumns.
inline void MakeFourColumns(Composition& composition)
{
    composition.ChangeGeometry(FourColumns(), std::nullopt, false);
}

// The document of cells at (row, column) holding the given placements.
inline std::string Document(const std::vector<std::pair<int, int>>& offsets, const Json& placement = PlacementOf(1))
{
    Json cells = Json::array();
    for (const auto& [row, column] : offsets) {
        cells.push_back(Json {{"row", row}, {"column", column}, {"placement", placement}});
    }
    return Json {{"format", "application/x-orvane-sheet-cells+json"}, {"version", 1}, {"cells", cells}}.dump();
}

// The placement at the cell of the active sheet, null when there is none.
inline Json PlacedAt(const Composition& composition, std::int32_t cell)
{
    const Json& placements = composition.CurrentSheet().at("placements");
    const auto found = placements.find(std::to_string(cell));
    return found != placements.end() ? *found : Json();
}

}
