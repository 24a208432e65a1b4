// Paths cut to one area: inside paths come back untouched, others are cut as an intersection cuts them.
#include "rendering/geometry/AreaClip.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/PathShapes.h"

#include <gtest/gtest.h>

namespace {

using namespace Orvane::Rendering::Geometry;

TEST(AreaClip, KeepsInsidePathsAndCutsTheRest)
{
    // A 58 x 40 label with 4-unit rounded corners.
    const Path paper = RoundedRectanglePath({0, 0, 58, 40}, 4, 4);
    const AreaClip clip(paper);

    const Path inside = OvalPath({10, 10, 30, 20});
    EXPECT_EQ(clip.Cut(inside), inside);

    const struct {
        const char* name;
        Path path;
    } cut[] = {
        {"across the right edge", RectanglePath({50, 10, 70, 20})},
        // Inside the paper's bounds but over a rounded corner: the corner must still be cut off.
        {"in the corner", RectanglePath({0, 0, 3, 3})},
        {"outside", RectanglePath({60, 0, 70, 10})},
    };
    for (const auto& row : cut) {
        SCOPED_TRACE(row.name);
        const Path result = clip.Cut(row.path);
        EXPECT_NE(result, row.path);
        EXPECT_NEAR(CoveredAreaSize(result), CoveredAreaSize(Intersection(row.path, paper)), 1e-6);
        EXPECT_LT(CoveredAreaSize(result), CoveredAreaSize(row.path));
    }
}

TEST(AreaClip, ARectangularPaperKeepsPathsUpToItsSidesAndCutsAsAnIntersection)
{
    // The plain label's paper, started from its bottom-right corner as a document may draw it.
    Path paper;
    paper.MoveTo({52, 29.5f});
    paper.LineTo({0, 29.5f});
    paper.LineTo({0, 0});
    paper.LineTo({52, 0});
    paper.Close();
    const AreaClip clip(paper);

    for (const Path& kept : {OvalPath({10, 10, 30, 20}), RectanglePath({0, 0, 52, 29.5f}), RectanglePath({51, 1, 52, 2})}) {
        EXPECT_EQ(clip.Cut(kept), kept);
    }
    const struct {
        const char* name;
        Path path;
    } cut[] = {
        {"across the right side", RectanglePath({50, 10, 70, 20})},
        {"a hair over the top", OvalPath({10, -0.001f, 30, 20})},
        {"outside", RectanglePath({60, 0, 70, 10})},
    };
    for (const auto& row : cut) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clip.Cut(row.path), Intersection(row.path, paper));
    }
}

}
