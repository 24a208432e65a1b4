// What a label's tables are read with, kept by the main window's sources part: which stored
// tables feed each label, and the columns hidden from each table.
#pragma once

#include "appcore/sources/ZiverDataFile.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class LabelSourceRecords {
public:
    virtual ~LabelSourceRecords() = default;
    // The label's record in "ziver-data.json"; none when it has none.
    virtual std::optional<ZiverChoice> ZiverSources(const std::string& documentId) = 0;
};

class HiddenColumnRecords {
public:
    virtual ~HiddenColumnRecords() = default;
    // The stored table's hidden column names in stored order.
    virtual std::vector<std::string> HiddenColumns(const std::string& tableId) = 0;
};

}
