// Glyph outlines inside a frame are not cut, and still give the very path data the cut gives.
#include "TextLayoutTestSupport.h"

#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/text/GlyphOutlines.h"

#include <gtest/gtest.h>

namespace {

using namespace LayoutTests;
namespace Geometry = Orvane::Rendering::Geometry;

// Both tests shape text with the fixture's engine, take glyph outlines from its fonts and
// intersect them with a rectangle in two ways: given as a RectF, and given as a path. The written
// path data of the two results must match exactly, not just cover the same area.
class GlyphClipTest : public LayoutTest {};

TEST_F(GlyphClipTest, AnOutlineInsideTheRectangleGivesThePathDataOfTheCut)
{
    // Letters, digits and signs of product labels, in both fonts, plain and with synthetic styles
    // (emboldening makes contours cross), at sizes and pen places with many fractions.
    const std::string text = "Молоко «Деревенское» 3,2 % № 89,90 ₽ Годен до 12.05.2025 · 0,9 л "
                             "ЁЖЩЫЮЯёжщыюя AaBbGgQq@&$#8 绿茶饮料";
    // The four numbers are left, top, right and bottom, so the frame is 603.5 wide and 80.25 high,
    // roomy enough for a glyph of size 20 at each of the places below.
    const Geometry::RectF frame{-3.5f, -40.25f, 600, 40};
    const float places[][2] = {{0, 0}, {0.123f, -0.377f}, {17.3337f, -11.1f}, {251.9999f, 21.71f}};
    // The text is shaped once, at size 10. Only the glyph numbers and font hashes are used
    // afterwards; size and place come from the loops.
    const auto glyphs = engine->Shape(U16(text), 10, engine->Resolve(nullptr), nullptr, std::nullopt).Rest();
    std::size_t compared = 0;
    for (const Orvane::Rendering::SyntheticStyle style : {Orvane::Rendering::SyntheticStyle{false, false},
             Orvane::Rendering::SyntheticStyle{true, false}, Orvane::Rendering::SyntheticStyle{true, true}}) {
        for (const float size : {6.0f, 10.0f, 20.0f}) {
            for (const auto& glyph : glyphs) {
                // A glyph number has meaning only within its own font, so the font is picked by
                // the hash that shaping stored with the glyph.
                const auto& font = glyph.FontHash == InterHash() ? engine->DefaultFont() : engine->FallbackFont();
                const auto outline = Orvane::Rendering::GlyphOutline(font, glyph.Glyph, size, style);
                ASSERT_TRUE(outline.has_value());
                for (const auto& place : places) {
                    SCOPED_TRACE("glyph " + std::to_string(glyph.Glyph) + " size " + std::to_string(size) + " at "
                                 + std::to_string(place[0]));
                    const auto placed
                        = Geometry::Transform(*outline, Geometry::Matrix3::Translate(place[0], place[1]));
                    const Geometry::Path uncut = Geometry::Intersection(placed, frame);
                    const Geometry::Path cut = Geometry::Intersection(placed, Geometry::RectanglePath(frame));
                    ASSERT_EQ(Geometry::WriteSvgPathData(uncut), Geometry::WriteSvgPathData(cut));
                    ASSERT_EQ(uncut.GetFillRule(), cut.GetFillRule());
                    // Spaces have empty outlines, whose comparison proves nothing, so they are not
                    // counted.
                    compared += outline->IsEmpty() ? 0 : 1;
                }
            }
        }
    }
    // Guards against a run that compares next to nothing. Each glyph with an outline counts 3
    // styles × 3 sizes × 4 places = 36 times, so 28 such glyphs (1008) are enough.
    EXPECT_GT(compared, 1000u);
}

TEST_F(GlyphClipTest, AnOutlineReachingTheEdgeIsCut)
{
    const auto glyphs = engine->Shape(U16("О"), 20, engine->Resolve(nullptr), nullptr, std::nullopt).Rest();
    const auto outline = Orvane::Rendering::GlyphOutline(engine->DefaultFont(), glyphs.front().Glyph, 20, {});
    ASSERT_TRUE(outline.has_value());
    // The rectangle below is built from the tight bounds with a margin of 1 on the left, top and
    // bottom, so only its right edge crosses the letter.
    const Geometry::RectF bounds = Geometry::TightBounds(*outline);
    // The frame ends in the middle of the letter: only its left half stays.
    const Geometry::RectF half{bounds.left - 1, bounds.top - 1, (bounds.left + bounds.right) / 2, bounds.bottom + 1};
    const Geometry::Path cut = Geometry::Intersection(*outline, half);
    EXPECT_EQ(Geometry::WriteSvgPathData(cut),
              Geometry::WriteSvgPathData(Geometry::Intersection(*outline, Geometry::RectanglePath(half))));
    EXPECT_LE(Geometry::TightBounds(cut).right, half.right);
    // The letter is close to symmetrical about its middle, so twice the kept half must equal the
    // whole area within 1 %.
    EXPECT_NEAR(Geometry::CoveredAreaSize(cut) * 2, Geometry::CoveredAreaSize(*outline),
                Geometry::CoveredAreaSize(*outline) * 0.01);
}

}
