// The workbook's shared strings, streamed from "xl/sharedStrings.xml".
#pragma once

#include "data/xlsx/WorkbookParts.h"

#include <stop_token>
#include <string>
#include <vector>

namespace Tamsel::Xlsx {

// One text per si element, numbered from 0: every t below it joined in order, rich-text and
// phonetic runs alike. Each text costs 2 x length + 48 for the rest of the read. None without the part.
std::vector<std::string> ReadSharedStrings(
    const WorkbookParts& parts, Orvane::Core::OperationAccounting& accounting, const std::stop_token& stop);

}
