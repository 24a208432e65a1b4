// Copying a sheet's cells into the clipboard document and cutting them afterwards.
#include "appcore/sheets/SheetCellCopy.h"

#include "appcore/sheets/SheetCellsFormat.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "sheet/CompositionReads.h"
#include "sheet/SheetLayout.h"

#include <algorithm>
#include <set>

namespace Tamsel::SheetCellCopy {

namespace {

using Orvane::Core::Json;
using Orvane::SheetComposition::Composition;
using Orvane::SheetComposition::SheetLayout;
namespace Reads = Orvane::SheetComposition::CompositionReads;

}

// Gives nullopt when no selected cell is both unblocked and filled, so an empty group never
// becomes a document. Cell indices run row by row, and placements are keyed by the index as
// decimal text.
std::optional<Group> Take(const Composition& composition)
{
    const Json& page = composition.CurrentSheet();
    const Json& placements = Reads::At(page, "placements");
    const std::set<std::int32_t> blocked = Composition::Blocked(page);
    std::vector<std::int32_t> cells;
    for (const std::int32_t cell : composition.SelectedCells()) {
        if (!blocked.contains(cell) && placements.contains(std::to_string(cell))) {
            cells.push_back(cell);
        }
    }
    if (cells.empty()) {
        return std::nullopt;
    }
    const std::int32_t columns = SheetLayout::Columns(page);
    // The cells ascend, so the first one has the top row.
    const std::int32_t topRow = cells.front() / columns;
    // Starts one past the last column, so the first cell always replaces it. With 4 columns, cells
    // 6 and 9 lie at row 1, column 2 and row 2, column 1. The corner is then row 1, column 1, and
    // the offsets are 0,1 and 1,0.
    std::int32_t leftColumn = columns;
    for (const std::int32_t cell : cells) {
        leftColumn = std::min(leftColumn, cell % columns);
    }
    Json entries = Json::array();
    for (const std::int32_t cell : cells) {
        entries.push_back(Json {{"row", cell / columns - topRow}, {"column", cell % columns - leftColumn},
            {"placement", placements.at(std::to_string(cell))}});
    }
    const Json document {
        {"format", std::string(SheetCellsFormat::DocumentFormat)}, {"version", 1}, {"cells", std::move(entries)}};
    std::string bytes = Orvane::Core::CompactText(document);
    // Counts bytes of the finished text, not characters. Exactly the limit passes, as it does in
    // the paste's reading.
    if (bytes.size() > SheetCellsFormat::ByteLimit) {
        throw InvalidDataError("Слишком много данных");
    }
    return Group {std::move(bytes), std::move(cells)};
}

// The page is an index into the sheets, so the cut does not depend on which sheet is active now. A
// cell whose placement is already gone is passed over.
void Cut(Composition& composition, std::int32_t page, const std::vector<std::int32_t>& cells)
{
    composition.Edit([&](Json& value, std::vector<std::string>&) {
        Json& placements = Reads::At(value.at("sheets").at(static_cast<std::size_t>(page)), "placements");
        for (const std::int32_t cell : cells) {
            placements.erase(std::to_string(cell));
        }
    });
}

}
