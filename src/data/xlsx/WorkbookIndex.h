// What the workbook part and its relationships say: the sheets in workbook order and the date system.
#pragma once

#include "data/xlsx/WorkbookParts.h"
#include "data/xlsx/WorkbookSheet.h"

#include <vector>

namespace Tamsel::Xlsx {

struct WorkbookIndex {
    std::vector<WorkbookSheet> Sheets;
    bool Date1904 = false;
};

// Reads "xl/workbook.xml" and "xl/_rels/workbook.xml.rels" whole, their charges kept. A strict
// workbook, no sheet, names missing or repeated (letter case ignored) and repeated paths are
// refused with their InvalidDataError; missing ids, names and targets are Damaged.
WorkbookIndex ReadWorkbookIndex(const WorkbookParts& parts, Orvane::Core::OperationAccounting& accounting);

}
