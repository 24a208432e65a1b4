// The sheet format of the sheet jobs: A4 with 4 × 10 cells of 52 × 29.5 mm, 40 labels a page.
#pragma once

#include "core/json/Json.h"
#include "sheet/SheetLayout.h"

#include <cstdint>

namespace BenchSupport {

inline constexpr std::int32_t LabelsPerPage = 40;

// 4 × 52 + 1 + 1 = 210 and 10 × 29.5 + 1 + 1 = 297.
inline Orvane::Core::Json FortyUpA4()
{
    Orvane::Core::Json format = Orvane::SheetComposition::SheetLayout::Default();
    format["id"] = "a4-40-52x29.5";
    format["number"] = "52 × 29,5";
    format["cellWidthMM"] = 52;
    format["cellHeightMM"] = 29.5;
    format["columns"] = 4;
    format["rows"] = 10;
    for (const char* margin : {"marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM"}) {
        format[margin] = 1;
    }
    Orvane::SheetComposition::SheetLayout::Validate(format);
    return format;
}

}
