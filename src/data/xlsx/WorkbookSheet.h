// One sheet as the workbook lists it: its name and the path of its part.
#pragma once

#include <string>

namespace Tamsel::Xlsx {

struct WorkbookSheet {
    std::string Name;
    // The sheet's part inside the archive, such as "xl/worksheets/sheet1.xml".
    std::string Path;

    friend bool operator==(const WorkbookSheet&, const WorkbookSheet&) = default;
};

}
