// A table attached to a label's main table, as the join sees it.
#pragma once

#include "data/TableData.h"

#include <string>
#include <vector>

namespace Tamsel::Joins {

struct ExtraTable {
    TableData Table;
    // Shown in messages.
    std::string Title;
    // In the data-set library.
    std::string Id;
    // Its column names less the hidden ones, or all of them when none would be left.
    std::vector<std::string> VisibleColumns;
};

}
