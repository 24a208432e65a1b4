// The placement a sheet holds in one of its cells, as the sheet grid reads it.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>

namespace Tamsel {

struct CellPlacement {
    // The object under the cell's decimal key of the sheet's "placements"; null when there is none.
    static const Orvane::Core::Json* At(const Orvane::Core::Json& sheet, std::int32_t cell);
    // Whether the placement's quarter turns were chosen by hand (a non-null "manualRotationQuarterTurns").
    static bool HasManualRotation(const Orvane::Core::Json& placement);
};

}
