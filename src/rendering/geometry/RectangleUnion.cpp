#include "rendering/geometry/RectangleUnion.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Orvane::Rendering::Geometry {
namespace {

// Directions of border edges on the page (y grows downwards), one bit each.
enum Direction : std::uint8_t { East = 1, South = 2, West = 4, North = 8 };

// Tried in this order after arriving in a direction: right turn, straight on, left turn. Turning
// right first keeps areas that touch at a corner apart, so every ring is simple.
constexpr Direction Preferred(Direction arrival, int rank)
{
    constexpr Direction clockwise[] = {East, South, West, North};
    const int index = arrival == East ? 0 : arrival == South ? 1 : arrival == West ? 2 : 3;
    constexpr int turns[] = {1, 0, 3};
    return clockwise[(index + turns[rank]) % 4];
}

std::vector<float> SortedUnique(std::vector<float> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::size_t IndexOf(const std::vector<float>& values, float value)
{
    return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), value) - values.begin());
}

// The grid of the rectangles' coordinates, its cells covered or not, and the border edges leaving
// each grid vertex, turned so that the covered side lies on their right.
class BorderGrid {
public:
    explicit BorderGrid(std::span<const RectF> rectangles)
    {
        std::vector<float> xs;
        std::vector<float> ys;
        for (const RectF& r : rectangles) {
            if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) || !std::isfinite(r.bottom)) {
                throw Tamsel::TamselError("RENDER_NUMBER_RANGE", "");
            }
            if (!r.IsEmpty()) {
                xs.insert(xs.end(), {r.left, r.right});
                ys.insert(ys.end(), {r.top, r.bottom});
            }
        }
        xs_ = SortedUnique(std::move(xs));
        ys_ = SortedUnique(std::move(ys));
        if (xs_.empty()) {
            return;
        }
        covered_.assign((xs_.size() - 1) * (ys_.size() - 1), 0);
        for (const RectF& r : rectangles) {
            if (r.IsEmpty()) {
                continue;
            }
            const std::size_t right = IndexOf(xs_, r.right);
            const std::size_t bottom = IndexOf(ys_, r.bottom);
            for (std::size_t row = IndexOf(ys_, r.top); row < bottom; ++row) {
                for (std::size_t column = IndexOf(xs_, r.left); column < right; ++column) {
                    covered_[row * (xs_.size() - 1) + column] = 1;
                }
            }
        }
        leaving_.assign(xs_.size() * ys_.size(), 0);
        for (std::size_t j = 0; j < ys_.size(); ++j) {
            for (std::size_t i = 0; i < xs_.size(); ++i) {
                const bool here = Covered(i, j);
                if (here != Covered(i, j - 1)) {
                    // The top side of a covered cell runs east, the bottom side of one west.
                    here ? Add(i, j, East) : Add(i + 1, j, West);
                }
                if (here != Covered(i - 1, j)) {
                    // The left side of a covered cell runs north, the right side of one south.
                    here ? Add(i, j + 1, North) : Add(i, j, South);
                }
            }
        }
    }

    Path Trace() const
    {
        Path path(FillRule::EvenOdd);
        std::vector<std::uint8_t> used(leaving_.size(), 0);
        std::vector<std::size_t> corners;
        for (std::size_t start = 0; start < leaving_.size(); ++start) {
            while (const std::uint8_t free = leaving_[start] & ~used[start]) {
                const auto first = static_cast<Direction>(free & -free);
                TraceRing(start, first, used, corners);
                path.MoveTo(Point(corners.front()));
                for (std::size_t k = 1; k < corners.size(); ++k) {
                    path.LineTo(Point(corners[k]));
                }
                path.Close();
            }
        }
        return path;
    }

private:
    bool Covered(std::size_t column, std::size_t row) const
    {
        // Indices before the first cell wrap around to large values and fall outside too.
        return column < xs_.size() - 1 && row < ys_.size() - 1 && covered_[row * (xs_.size() - 1) + column] != 0;
    }

    void Add(std::size_t i, std::size_t j, Direction direction) { leaving_[j * xs_.size() + i] |= direction; }

    std::size_t Step(std::size_t vertex, Direction direction) const
    {
        switch (direction) {
        case East:
            return vertex + 1;
        case West:
            return vertex - 1;
        case South:
            return vertex + xs_.size();
        case North:
            break;
        }
        return vertex - xs_.size();
    }

    PointF Point(std::size_t vertex) const { return {xs_[vertex % xs_.size()], ys_[vertex / xs_.size()]}; }

    // Follows the ring from the edge leaving `start` in `first`, marking its edges used; the
    // vertices where it turns, beginning with a turn, go to `corners`.
    void TraceRing(std::size_t start, Direction first, std::vector<std::uint8_t>& used,
                   std::vector<std::size_t>& corners) const
    {
        std::vector<std::pair<std::size_t, Direction>> edges;
        std::size_t vertex = start;
        Direction direction = first;
        do {
            used[vertex] |= direction;
            edges.emplace_back(vertex, direction);
            vertex = Step(vertex, direction);
            const Direction arrival = direction;
            for (int rank = 0; rank < 3; ++rank) {
                direction = Preferred(arrival, rank);
                if ((leaving_[vertex] & direction) != 0) {
                    break;
                }
            }
        } while (vertex != start || direction != first);
        corners.clear();
        std::size_t turn = 0;
        while (edges[turn].second == edges[(turn + edges.size() - 1) % edges.size()].second) {
            ++turn;
        }
        for (std::size_t k = 0; k < edges.size(); ++k) {
            const std::size_t at = (turn + k) % edges.size();
            if (edges[at].second != edges[(at + edges.size() - 1) % edges.size()].second) {
                corners.push_back(edges[at].first);
            }
        }
    }

    std::vector<float> xs_;
    std::vector<float> ys_;
    std::vector<std::uint8_t> covered_;
    std::vector<std::uint8_t> leaving_;
};

}

Path RectangleUnion(std::span<const RectF> rectangles)
{
    return BorderGrid(rectangles).Trace();
}

}
