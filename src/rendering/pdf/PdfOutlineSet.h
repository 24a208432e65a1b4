// Outlines told apart up to where they are placed and the rounding of their coordinates.
#pragma once

#include "rendering/geometry/Path.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Orvane::Rendering {

// The same glyph placed elsewhere differs only by the single-precision rounding of its coordinates,
// which, taken from its first point, is up to 3e-5 pt on an A4 page: written to a thousandth of a
// point, most letters would differ somewhere. Two outlines are the same here when their verbs and
// fill rule are and each point, taken from the first one, lies within Tolerance of the other's.
class PdfOutlineSet {
public:
    // A 256th of a point, a sixtieth of a pixel at 300 dpi: well above that rounding, well below
    // anything that shows.
    static constexpr double Tolerance = 1.0 / 256;

    struct Outline {
        std::vector<Geometry::PathVerb> Verbs;
        bool EvenOdd = false;
        // Every point less the first.
        std::vector<Geometry::PointF> Points;
    };

    // The outline moved so that its first point is the origin.
    static Outline Relative(const Geometry::Path& path);

    // The index of the outline met before that this one is the same as, else the next index with
    // the outline kept under it. Indices count from 0 in the order outlines were first met.
    std::size_t Find(Outline outline, bool& added);

    const Outline& operator[](std::size_t index) const { return outlines_[index]; }
    std::size_t Size() const noexcept { return outlines_.size(); }
    // What the kept outlines hold.
    std::int64_t HeldBytes() const noexcept { return heldBytes_; }

private:
    static bool Same(const Outline& a, const Outline& b);

    std::vector<Outline> outlines_;
    std::unordered_multimap<std::uint64_t, std::size_t> byShape_;
    std::int64_t heldBytes_ = 0;
};

}
