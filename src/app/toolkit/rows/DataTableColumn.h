// One column of a table view as it is realised: where it sits in the table and in the view.
#pragma once

#include <cstdint>

namespace Tamsel {

struct DataTableColumn {
    // The column's index in the table.
    std::int32_t Index = 0;
    // Its left edge in the body's coordinates, in device-independent pixels.
    double X = 0;
    // The width it is shown with: its stored width, and for a stretched last column the view's
    // room beyond the table as well.
    double Width = 0;

    friend bool operator==(const DataTableColumn&, const DataTableColumn&) = default;
};

}
