// Where the badges and marks of one frame go: beside their elements' top-left corners, stacked
// downwards where they would crowd one another.
#pragma once

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Tamsel {

class BadgePlacement {
public:
    // Pixels kept free around a placed square: at least 2 between neighbours, 1.9 so that exactly
    // 2 counts as free.
    static constexpr double Clearance = 1.9;
    static constexpr double Gap = 2;

    void Clear();

    // The centre of a square of half-side `radius` whose centre lies `offset` left of the frame's
    // left edge and 8.5 below its top, moved down past the first placed square (in placement
    // order) it comes too close to until none is; the square is recorded.
    QPointF Place(const QRectF& frame, double radius, double offset);

    // In placement order, canvas pixels.
    const std::vector<QRectF>& Placed() const noexcept { return placed_; }

private:
    std::optional<std::size_t> FirstCrowded(const QRectF& square) const;
    void Record(const QRectF& square);

    std::vector<QRectF> placed_;
    // Placement indices by grid cell, so a square is compared only with its neighbours.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

}
