// How many columns and rows a page of n labels gets, and which cell the i-th label takes.
#include "print/sheets/PrintPageLayout.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Orvane::Print {

namespace {

// Every divisor of n, ascending; found in pairs up to its square root, so a page count near 2^31
// costs tens of thousands of steps, not billions.
std::vector<std::int32_t> Divisors(std::int32_t n)
{
    std::vector<std::int32_t> small;
    std::vector<std::int32_t> large;
    for (std::int32_t d = 1; static_cast<std::int64_t>(d) * d <= n; ++d) {
        if (n % d == 0) {
            small.push_back(d);
            if (d != n / d) {
                large.push_back(n / d);
            }
        }
    }
    small.insert(small.end(), large.rbegin(), large.rend());
    return small;
}

}

GridSize PrintPageLayout::Grid(
    std::int32_t perPage, double labelWidth, double labelHeight, double pageWidth, double pageHeight)
{
    if (perPage < 2) {
        return {};
    }
    GridSize best;
    std::optional<double> bestScore;
    for (const std::int32_t columns : Divisors(perPage)) {
        const std::int32_t rows = perPage / columns;
        // The scale at which the label would fill its cell; the division order is kept so that ties
        // between candidates come out the same.
        const double score = std::min(pageWidth / columns / labelWidth, pageHeight / rows / labelHeight);
        // Candidates come with more columns each time, so a later one wins a tie.
        if (!bestScore || score >= *bestScore) {
            best = {columns, rows};
            bestScore = score;
        }
    }
    return best;
}

GridCell PrintPageLayout::Cell(std::int32_t index, GridSize grid, std::int32_t order)
{
    const std::int32_t columns = grid.Columns;
    const std::int32_t rows = grid.Rows;
    switch (order) {
    case 1:
        return {columns - index % columns - 1, index / columns};
    case 2:
        return {index / rows, index % rows};
    case 3:
        return {columns - index / rows - 1, index % rows};
    default:
        return {index % columns, index / columns};
    }
}

}
