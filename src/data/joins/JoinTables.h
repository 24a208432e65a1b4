// A label's main table with its extra tables joined on, and the barcodes its rows dispute.
#pragma once

#include "data/TableData.h"
#include "data/joins/ExtraTable.h"

#include <map>
#include <string>
#include <vector>

namespace Tamsel::Joins {

struct JoinedTable {
    // One row per main-table row, the unresolved rows in JoinConflicts, the disputed barcodes in WithheldCells.
    TableData Table;
    // joined column name -> id of the extra table that supplies it
    std::map<std::string, std::string> ColumnSources;
};

// Each extra table is used at most once, tried in the given order. Without extra tables and
// without a barcode column the main table comes back as its visible projection (itself when
// every column is visible). Nothing here fails on data.
JoinedTable JoinTables(const TableData& main, const std::vector<std::string>& mainVisible,
    const std::vector<ExtraTable>& extras);

}
