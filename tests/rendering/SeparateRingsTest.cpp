// Areas of separate rings found without GEOS: point for point what GEOS gives, or left to GEOS.
#include "rendering/geometry/GeosHandles.h"
#include "rendering/geometry/PathAreas.h"
#include "rendering/geometry/SeparateRings.h"
#include "rendering/geometry/SvgPathData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace Orvane::Rendering::Geometry;

// Compares SeparateRingsArea with GEOS on rings built by Square and Round. Where no rings touch or
// cross, its path must equal the one ByGeos gets from the same rings and fill rule, compared as
// SVG text, so ring order, starting corner and direction count as well as the shape. Where rings
// meet or a ring is degenerate, it must return nothing, which leaves the work to GEOS.
Ring Square(double left, double top, double size, bool clockwiseOnPage = true)
{
    Ring ring{{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
    if (!clockwiseOnPage) {
        std::reverse(ring.begin(), ring.end());
    }
    return ring;
}

// A polygon of many corners around a centre, starting at a given angle: its least segment lies
// somewhere inside the ring, not at its start.
Ring Round(double cx, double cy, double radius, int corners, double startAngle, bool clockwiseOnPage = true)
{
    Ring ring;
    for (int i = 0; i < corners; ++i) {
        // With y growing down the page, a growing angle runs clockwise. Corner i lies i / corners
        // of a turn from the start, so the closing corner is not repeated.
        const double angle = startAngle + (clockwiseOnPage ? 1 : -1) * 2 * std::numbers::pi * i / corners;
        ring.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return ring;
}

// The fill rule decides which area is covered; the resulting rings are written as even-odd
// whichever rule went in. The context is declared first because the area made with it must be gone
// before the context is.
std::string ByGeos(const std::vector<Ring>& rings, FillRule rule)
{
    const GeosContext geos;
    return WriteSvgPathData(PathOfArea(geos, *CoveredArea(geos, rings, rule), FillRule::EvenOdd));
}

TEST(SeparateRings, NestedAndSideBySideRingsGiveWhatGeosGives)
{
    struct Row {
        const char* name;
        std::vector<Ring> rings;
    };
    // Turning matters only under non-zero. Two nested rings turned alike wind 2 times around the
    // inner part, so it stays filled and the hole vanishes; under even-odd the same 2 is even and
    // the hole stays. Turned against each other they give 1 - 1 = 0, a hole under both rules.
    const Row rows[] = {
        {"one ring", {Round(5, 5, 4, 17, 0.3)}},
        {"one ring the other way", {Round(5, 5, 4, 17, 1.3, false)}},
        {"a ring with a hole turned against it", {Round(10, 10, 8, 23, 0.1), Round(10, 10, 4, 19, 2.0, false)}},
        {"a ring with a hole turned alike", {Round(10, 10, 8, 23, 0.1), Round(10, 10, 4, 19, 2.0)}},
        {"three deep", {Round(10, 10, 9, 31, 0.7), Round(10, 10, 6, 29, 4.0, false), Round(10, 10, 3, 13, 5.5)}},
        {"three deep turned alike", {Round(10, 10, 9, 31, 0.7), Round(10, 10, 6, 29, 4.0), Round(10, 10, 3, 13, 5.5)}},
        {"side by side, the later ring first",
         {Round(30, 10, 5, 11, 0.2), Round(10, 10, 5, 11, 0.2), Round(10, 10, 2, 7, 1.0, false)}},
        {"two holes in one shell",
         {Square(0, 0, 30), Square(20, 5, 5, false), Square(5, 5, 5, false), Round(7.5, 20, 3, 9, 0.5)}},
        {"squares in every turn", {Square(0, 0, 10, false), Square(2, 2, 6, false), Square(4, 4, 2)}},
        // A corner exactly level with a side of another ring, beyond its end, as in many glyphs.
        {"a corner level with another ring's top", {Square(0, 0, 10), Ring{{11, 0}, {9, -5}, {14, -5}}}},
        {"a corner in line with another ring's right side", {Square(0, 0, 10), Ring{{10, 11}, {15, 8}, {15, 13}}}},
    };
    for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (rule == FillRule::EvenOdd ? ", even-odd" : ", non-zero"));
            const auto separate = SeparateRingsArea(row.rings, rule);
            // Comes before the value is used, and ends the whole test, so rows after a refused one
            // are not run.
            ASSERT_TRUE(separate.has_value());
            EXPECT_EQ(separate->GetFillRule(), FillRule::EvenOdd);
            EXPECT_EQ(WriteSvgPathData(*separate), ByGeos(row.rings, rule));
        }
    }
}

TEST(SeparateRings, RingsThatMeetAreLeftToGeos)
{
    struct Row {
        const char* name;
        std::vector<Ring> rings;
    };
    // A single shared point is enough to refuse. The corner (5, 0) lies on the square's top side,
    // which runs from x = 0 to 10, while the accepted case above has its corner at (11, 0), level
    // with that side but past its end. The rings that meet themselves include one whose sides
    // cross at (5, 5) and one with all corners on a line.
    const Row rows[] = {
        {"crossing rings", {Square(0, 0, 10), Square(5, 5, 10)}},
        {"rings touching at a corner", {Square(0, 0, 10), Square(10, 10, 10)}},
        {"a corner on another ring's side", {Square(0, 0, 10), Ring{{5, 0}, {3, -5}, {8, -5}}}},
        {"rings sharing a side", {Square(0, 0, 10), Square(10, 0, 10)}},
        {"a ring crossing itself", {Ring{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}},
        {"a ring touching itself", {Ring{{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}}},
        {"a ring running back along itself", {Ring{{0, 0}, {10, 0}, {5, 0}, {5, 5}}}},
        {"a ring of no area", {Ring{{0, 0}, {10, 0}, {20, 0}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(SeparateRingsArea(row.rings, FillRule::NonZero).has_value());
    }
}

}
