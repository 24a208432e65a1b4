// The cells of one sheet part as rows of texts, with the limits that apply before normalisation.
#pragma once

#include "data/TableReader.h"
#include "data/xlsx/NumberStyles.h"
#include "data/xlsx/WorkbookParts.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace Tamsel::Xlsx {

// What the cells are read with besides the sheet itself.
struct SheetContext {
    const std::vector<std::string>& SharedStrings;
    const NumberStyles& Styles;
    bool Date1904 = false;
};

struct SheetCells {
    // The rows that hold a cell, in document order, each as wide as its highest column + 1.
    std::vector<TableReader::Record> Rows;
    std::vector<std::int32_t> RowNumbers;
    std::int32_t MissingFormulaValues = 0;
    std::int32_t ErrorCells = 0;
};

// Streams the part's row elements, one at a time, checking the stop before each. Every kept text
// costs 2 x length + 80 and every kept row 8 x width + 64, for the rest of the read. Row numbers,
// addresses, cell types, shared-string numbers, 1,000,000 stored cells, the range of 1,016,384
// cells and 100,001 rows are refused with their InvalidDataError; an address whose letters overflow
// 32 bits is Damaged.
SheetCells ReadSheetCells(const WorkbookParts& parts, const std::string& sheetPath, const SheetContext& context,
    Orvane::Core::OperationAccounting& accounting, const std::stop_token& stop);

}
