// Reading a cell's placement out of a sheet.
#include "sheets/CellPlacement.h"

#include "core/json/Json.h"

#include <string>

namespace Tamsel {

// Reads a cell's placement from the sheet's JSON without copying it. At returns a pointer into the
// given sheet, good only while that sheet is neither changed nor destroyed, and a missing or
// non-object entry gives null.
const Orvane::Core::Json* CellPlacement::At(const Orvane::Core::Json& sheet, std::int32_t cell)
{
    const auto placements = sheet.find("placements");
    if (placements == sheet.end() || !placements->is_object()) {
        return nullptr;
    }
    const auto placement = placements->find(std::to_string(cell));
    return placement != placements->end() && placement->is_object() ? &*placement : nullptr;
}

bool CellPlacement::HasManualRotation(const Orvane::Core::Json& placement)
{
    // An explicit null counts as missing, while a stored 0 counts as chosen by hand.
    const auto turns = placement.find("manualRotationQuarterTurns");
    return turns != placement.end() && !turns->is_null();
}

}
