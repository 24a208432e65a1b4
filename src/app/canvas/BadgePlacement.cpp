// The placed squares are kept in a coarse grid: with a thousand bound elements, comparing each new
// square with every placed one would take most of the frame.
#include "canvas/BadgePlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tamsel {

namespace {

    // About two badges across: a square touches at most four cells.
    constexpr double PlacementCell = 32;

    // Clamped far beyond any canvas, so that the cell number always fits its half of the key.
    std::int32_t PlacementCellOf(double pixels)
    {
        constexpr double limit = 1 << 30;
        const double cell = std::floor(pixels / PlacementCell);
        return std::isnan(cell) ? 0 : static_cast<std::int32_t>(std::clamp(cell, -limit, limit));
    }

    std::uint64_t PlacementKey(std::int32_t column, std::int32_t row)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) << 32)
               | static_cast<std::uint32_t>(row);
    }

    // Touching edges do not overlap.
    bool PlacementOverlap(const QRectF& a, const QRectF& b)
    {
        return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
    }

    QRectF WithClearance(const QRectF& r)
    {
        return r.adjusted(-BadgePlacement::Clearance, -BadgePlacement::Clearance, BadgePlacement::Clearance,
            BadgePlacement::Clearance);
    }

    template <typename Visit> void ForEachPlacementCell(const QRectF& r, Visit visit)
    {
        const std::int32_t right = PlacementCellOf(r.right());
        const std::int32_t bottom = PlacementCellOf(r.bottom());
        for (std::int32_t row = PlacementCellOf(r.top()); row <= bottom; ++row) {
            for (std::int32_t column = PlacementCellOf(r.left()); column <= right; ++column) {
                visit(PlacementKey(column, row));
            }
        }
    }

}

void BadgePlacement::Clear()
{
    placed_.clear();
    cells_.clear();
}

QPointF BadgePlacement::Place(const QRectF& frame, double radius, double offset)
{
    const double cx = frame.left() - offset;
    double cy = frame.top() + 8.5;
    QRectF square(cx - radius, cy - radius, 2 * radius, 2 * radius);
    while (const auto crowded = FirstCrowded(square)) {
        // At least half a pixel a step, so that the search always ends.
        cy = std::max(cy + 0.5, placed_[*crowded].bottom() + Gap + radius);
        square.moveTop(cy - radius);
    }
    Record(square);
    return {cx, cy};
}

std::optional<std::size_t> BadgePlacement::FirstCrowded(const QRectF& square) const
{
    std::size_t first = std::numeric_limits<std::size_t>::max();
    ForEachPlacementCell(square, [&](std::uint64_t key) {
        const auto cell = cells_.find(key);
        if (cell == cells_.end()) {
            return;
        }
        for (const std::uint32_t index : cell->second) {
            if (index < first && PlacementOverlap(WithClearance(placed_[index]), square)) {
                first = index;
            }
        }
    });
    if (first == std::numeric_limits<std::size_t>::max()) {
        return std::nullopt;
    }
    return first;
}

void BadgePlacement::Record(const QRectF& square)
{
    const auto index = static_cast<std::uint32_t>(placed_.size());
    placed_.push_back(square);
    // Filed under every cell its grown square touches: whatever overlaps that shares a cell with it.
    ForEachPlacementCell(WithClearance(square), [&](std::uint64_t key) { cells_[key].push_back(index); });
}

}
