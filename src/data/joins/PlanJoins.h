// Which extra tables join onto a table, on which column, in which order, and the columns shown.
#pragma once

#include "data/TableData.h"
#include "data/joins/ColumnPlan.h"
#include "data/joins/ExtraTable.h"
#include "data/joins/PriceJoin.h"
#include "data/joins/TableLookup.h"

#include <string>
#include <vector>

namespace Tamsel::Joins {

struct JoinPlan {
    // In planning order; the n-th has the number n.
    std::vector<PriceJoin> Joins;
    // The joined table's columns in order, each with where its cells come from.
    ColumnPlan Shown;
};

// Tables whose every column is recognised and that join on the article go first, then the others
// joining on the article, then any that share a column; a table sharing none is left out.
// The joins of one run share each table's lookup through `lookups` when it is given.
JoinPlan PlanJoins(const TableData& main, const std::vector<std::string>& mainVisible,
    const std::vector<ExtraTable>& extras, TableLookups* lookups = nullptr);

}
