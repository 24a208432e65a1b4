// Which pages of a sheet composition are output, whether they hold anything, and their copies.
#include "print/sheets/SheetOutputPolicy.h"

#include "core/budgets/OperationAccounting.h"

namespace Orvane::Print {

// Picks the pages of a composition to output, tests them for placements and copies them out as
// JSON. The indices that Indices returns are positions in the "sheets" array, which is how
// HasPrintableContent and CaptureSheets use them. CaptureSheets takes its list from the caller,
// and its staging account lasts for that one call.
std::vector<std::int32_t> SheetOutputPolicy::Indices(
    const SheetComposition::Composition& composition, bool allPages)
{
    if (!allPages) {
        return composition.Scope(true);
    }
    std::vector<std::int32_t> pages(composition.PageIds().size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i] = static_cast<std::int32_t>(i);
    }
    return pages;
}

bool SheetOutputPolicy::HasPrintableContent(const SheetComposition::Composition& composition, bool allPages)
{
    // Held in a local so that the reference to its sheets stays valid through the loop.
    const Core::Json value = composition.Value();
    const Core::Json& sheets = value.at("sheets");
    for (const std::int32_t index : Indices(composition, allPages)) {
        if (!sheets.at(static_cast<std::size_t>(index)).at("placements").empty()) {
            return true;
        }
    }
    return false;
}

std::vector<Core::Json> SheetOutputPolicy::CaptureSheets(
    const SheetComposition::Composition& composition, const std::vector<std::int32_t>& pageIndices)
{
    Core::OperationAccounting staging;
    staging.Reserve(CaptureHeadroomBytes);
    const Core::Json value = composition.Value();
    const Core::Json& sheets = value.at("sheets");
    std::vector<Core::Json> captured;
    captured.reserve(pageIndices.size());
    for (const std::int32_t index : pageIndices) {
        const Core::Json& sheet = sheets.at(static_cast<std::size_t>(index));
        // Reserved before the copy is made, so a sheet that passes the cap is never copied. A
        // sheet of 1,000,000 text bytes reserves 4,000,000, and a repeated index is charged again
        // each time.
        staging.Reserve(BytesPerTextByte * static_cast<std::int64_t>(Core::CompactText(sheet).size()));
        captured.push_back(sheet);
    }
    return captured;
}

}
