// Sheet starts, sent sheets as labels, cells within sheets and the preview resolution.
#include "appcore/printwindow/GeneratedSheets.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Tamsel::GeneratedSheets {

bool TakesSheetWay(bool targetOrExport, bool sheetOptions, const std::optional<std::vector<std::int32_t>>& perSheet,
    std::int64_t planPages)
{
    if (!targetOrExport || !sheetOptions || !perSheet) {
        return false;
    }
    // The 64-bit zero makes the whole sum 64-bit, so large counts do not overflow. Counts 4, 4, 2
    // match a plan of 10 pages and no other.
    return std::accumulate(perSheet->begin(), perSheet->end(), std::int64_t {0}) == planPages;
}

std::vector<std::int64_t> Starts(const std::vector<std::int32_t>& perSheet)
{
    std::vector<std::int64_t> starts {0};
    for (const std::int32_t count : perSheet) {
        // Counts 4, 4, 2 give 0, 4, 8, 10; the last element is the total number of labels.
        starts.push_back(starts.back() + count);
    }
    return starts;
}

std::int64_t LabelsOn(const std::vector<std::int64_t>& starts, std::int64_t sheets)
{
    // Starts has one element more than there are sheets, so its last index is the sheet count.
    // With 0, 4, 8, 10, two sheets give 8 labels and five are held to three, giving 10. The list
    // must not be empty.
    const auto last = static_cast<std::int64_t>(starts.size()) - 1;
    return starts[static_cast<std::size_t>(std::clamp<std::int64_t>(sheets, 0, last))];
}

std::vector<std::int32_t> CellsOnSheets(const std::vector<std::int32_t>& perSheet)
{
    std::vector<std::int32_t> cells;
    for (const std::int32_t count : perSheet) {
        for (std::int32_t cell = 0; cell < count; ++cell) {
            // The cell number restarts on each sheet: counts 4 and 2 give 0, 1, 2, 3, 0, 1.
            cells.push_back(cell);
        }
    }
    return cells;
}

std::int32_t PreviewDpi(double widthPt)
{
    // A point is 1/72 inch. A width of 288 points is 4 inches and gives 150; 10 inches would give
    // 60 and is raised to 72.
    const double inches = std::max(widthPt / 72, 1.0);
    return static_cast<std::int32_t>(std::trunc(std::clamp(600 / inches, 72.0, 600.0)));
}

}
