// The width a table column is first shown with in the connect preview and the table view: room
// for its name or for its longest text among the first rows, whichever is wider.
#pragma once

#include <cstddef>
#include <vector>

namespace Tamsel {

class TableData;

class ColumnWidths {
public:
    ColumnWidths() = delete;

    // Only these rows are measured: a table of 100,000 rows opens as fast as a short one.
    static constexpr std::size_t SampleRows = 200;
    static constexpr double Narrowest = 110;
    static constexpr double Widest = 320;

    // max(8.5 × name length + 70, 8.2 × longest sampled cell + 60), held to Narrowest .. Widest;
    // lengths in UTF-16 units.
    static std::vector<double> Initial(const TableData& table);
};

}
