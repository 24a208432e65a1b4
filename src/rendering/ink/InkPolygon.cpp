// Polygons of the ink test in millimetres: their bounding box and the even-odd inside test.
#include "rendering/ink/InkPolygon.h"

#include <cmath>
#include <limits>

namespace Orvane::Rendering::InkPolygon {

namespace {

    // The smaller or larger of the two, NaN when either is NaN.
    double Lower(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : (b < a ? b : a); }
    double Higher(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : (b > a ? b : a); }

}

std::optional<Bounds> BoundsOf(std::span<const Tamsel::BarcodePoint> polygon)
{
    if (polygon.empty()) {
        return std::nullopt;
    }
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The sides start inverted, so the first point replaces all four; with one point (3, 5) the
    // box is 3, 5, 3, 5.
    Bounds bounds {infinity, infinity, -infinity, -infinity};
    for (const Tamsel::BarcodePoint& point : polygon) {
        bounds.MinX = Lower(bounds.MinX, point.X());
        bounds.MinY = Lower(bounds.MinY, point.Y());
        bounds.MaxX = Higher(bounds.MaxX, point.X());
        bounds.MaxY = Higher(bounds.MaxY, point.Y());
    }
    return bounds;
}

bool Contains(std::span<const Tamsel::BarcodePoint> polygon, double x, double y)
{
    bool inside = false;
    // For an empty polygon size() - 1 wraps around, but the loop body then never runs, so j is not
    // used.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Tamsel::BarcodePoint& a = polygon[i];
        const Tamsel::BarcodePoint& b = polygon[j];
        // A corner exactly on the line counts as not above it, so two edges meeting there are not
        // both counted when the outline passes through. Horizontal edges never qualify, which
        // keeps the divisor below nonzero.
        if ((a.Y() > y) != (b.Y() > y)) {
            // For a = (0, 0), b = (4, 2) and y = 1 this gives 0 + 4 × 1 / 2 = 2.
            const double crossingX = a.X() + (b.X() - a.X()) * (y - a.Y()) / (b.Y() - a.Y());
            if (crossingX > x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}
