// A cell group read from the clipboard document and laid onto the active sheet from the cell
// chosen last: every check before the edit, then the edit.
#pragma once

#include "core/json/Json.h"
#include "sheet/Composition.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace Tamsel::SheetCellPaste {

struct Plan {
    // The placement to put at each target cell index: a copy with a new id, fitted to its cell.
    std::map<std::int32_t, Orvane::Core::Json> Placements;
    // Whether a target cell holds a placement now (the paste asks before replacing it).
    bool ReplacesPlaced = false;
};

// Reads the bytes strictly and lays the group out on the active sheet, its top-left corner at the
// anchor cell. Fails with InvalidDataError and a Russian text (the document's own refusals, the
// strict reader's and the placement check's) or with the label validator's failure, never
// changing the composition.
Plan Read(const Orvane::SheetComposition::Composition& composition, std::string_view bytes);

// Sets every planned placement on the page, replacing what its cell held, in one edit (one undo step).
void Put(Orvane::SheetComposition::Composition& composition, std::int32_t page, const Plan& plan);

}
