// The occupied cells of a sheet's selection as the clipboard document of a cell group, and the
// cut that takes them off the sheet afterwards.
#pragma once

#include "sheet/Composition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::SheetCellCopy {

struct Group {
    // The compact UTF-8 document.
    std::string Bytes;
    // The copied cell indices of the active sheet, ascending.
    std::vector<std::int32_t> Cells;
};

// The selected cells of the active sheet that hold a placement and are not blocked, each with
// its row and column from the group's top-left corner (the smallest row and the smallest column,
// which need not be a cell of the group) and a copy of its placement. None without such a cell;
// "Слишком много данных" over 4 MiB.
std::optional<Group> Take(const Orvane::SheetComposition::Composition& composition);

// Removes the placements of the cells from the page in one edit (one undo step).
void Cut(Orvane::SheetComposition::Composition& composition, std::int32_t page, const std::vector<std::int32_t>& cells);

}
