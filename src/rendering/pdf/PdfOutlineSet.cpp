// Outlines told apart up to where they are placed and the rounding of their coordinates.
#include "rendering/pdf/PdfOutlineSet.h"

#include <cmath>

namespace Orvane::Rendering {

namespace {

    // FNV-1a over what is compared exactly.
    std::uint64_t ShapeHash(const PdfOutlineSet::Outline& outline)
    {
        // Coordinates stay out of the hash: two outlines that Same accepts may differ by rounding,
        // and would then fall under different hashes and not be compared.
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        const auto mix = [&](std::uint64_t value) { hash = (hash ^ value) * 0x100000001b3ULL; };
        mix(outline.EvenOdd ? 1 : 0);
        mix(outline.Points.size());
        for (const Geometry::PathVerb verb : outline.Verbs) {
            mix(std::uint64_t(verb));
        }
        return hash;
    }

}

PdfOutlineSet::Outline PdfOutlineSet::Relative(const Geometry::Path& path)
{
    Outline outline {.Verbs = path.Verbs(), .EvenOdd = path.GetFillRule() == Geometry::FillRule::EvenOdd, .Points = {}};
    const std::vector<Geometry::PointF>& points = path.Points();
    outline.Points.reserve(points.size());
    const Geometry::PointF anchor = points.empty() ? Geometry::PointF {0, 0} : points.front();
    for (const Geometry::PointF point : points) {
        // Subtracted in double and rounded once. Points (10, 20) and (12.5, 20) become (0, 0) and
        // (2.5, 0).
        outline.Points.push_back({float(double(point.x) - anchor.x), float(double(point.y) - anchor.y)});
    }
    return outline;
}

bool PdfOutlineSet::Same(const Outline& a, const Outline& b)
{
    if (a.EvenOdd != b.EvenOdd || a.Verbs != b.Verbs || a.Points.size() != b.Points.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Points.size(); ++i) {
        if (std::abs(double(a.Points[i].x) - b.Points[i].x) > Tolerance
            || std::abs(double(a.Points[i].y) - b.Points[i].y) > Tolerance) {
            return false;
        }
    }
    return true;
}

std::size_t PdfOutlineSet::Find(Outline outline, bool& added)
{
    const std::uint64_t hash = ShapeHash(outline);
    const auto [first, last] = byShape_.equal_range(hash);
    for (auto entry = first; entry != last; ++entry) {
        // The comparison is with the outline kept, not with the last one matched, so small
        // differences do not add up. With x at 0, 0.003 and 0.006, the second matches the first,
        // but the third is beyond 1/256 (about 0.0039) and gets its own index.
        if (Same(outlines_[entry->second], outline)) {
            added = false;
            return entry->second;
        }
    }
    added = true;
    // Counted before the move below, which takes the vectors out of outline.
    heldBytes_ += std::int64_t(sizeof(Outline) + outline.Verbs.size() + outline.Points.size() * sizeof(Geometry::PointF));
    outlines_.push_back(std::move(outline));
    byShape_.emplace(hash, outlines_.size() - 1);
    return outlines_.size() - 1;
}

}
