// The size rules of scene rasters: resolution range, pixel cap, preview resolution, A4 fit, page digest.
#include "SceneDrawingTestScenes.h"

#include "support/Failures.h"

#include "core/services/TamselError.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/digest/SceneDigest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

using Orvane::Rendering::SceneDrawing;
using namespace SceneDrawingTestScenes;

using TestSupport::CodeAndFieldOf;

// Pins the numeric rules that apply before anything is drawn: how a size in points and a
// resolution become whole pixels, which sizes and resolutions are refused, and how a page digest
// depends on the A4 choice. The helper builds an empty scene with nothing but a size, which is all
// that the preview and A4 checks need. Refusals are compared as text, "none" when the call
// succeeds and otherwise the error code with a bar after it. Sides that do not fit 32 bits surface
// as std::overflow_error instead and are checked by type.
std::unique_ptr<Tamsel::Scene> SceneOfSize(double widthPt, double heightPt)
{
    return MakeScene({.WidthPt = widthPt, .HeightPt = heightPt});
}

TEST(SceneDrawingSizes, UnitsAgreeWithMillimetres)
{
    // A point is 1/72 inch and an inch is 25.4 mm, so a millimetre is about 2.8346 points and A4
    // measures about 595.28 by 841.89 points.
    EXPECT_DOUBLE_EQ(SceneDrawing::PointsPerMillimetre, 72 / 25.4);
    EXPECT_DOUBLE_EQ(SceneDrawing::A4WidthPt, 210 * Mm);
    EXPECT_DOUBLE_EQ(SceneDrawing::A4HeightPt, 297 * Mm);
    EXPECT_DOUBLE_EQ(SceneDrawing::A4LabelOffsetPt, 10 * Mm);
}

TEST(SceneDrawingSizes, RasterSizeRoundsEachSideUp)
{
    struct Row {
        double width, height, dpiX, dpiY;
        SceneDrawing::PixelSize expected;
    };
    // A side takes points × dpi / 72 pixels, rounded up: 50 points at 36 dpi give exactly 25,
    // while 0.001 points at 2400 dpi give 0.033 and still take one pixel. A side of zero stays
    // zero.
    const Row rows[] = {
        {58 * Mm, 40 * Mm, 203, 203, {464, 320}}, // 463.5… and 319.7… pixels
        {100, 50, 72, 72, {100, 50}}, // exact sides stay
        {100, 50, 144, 36, {200, 25}}, // each axis its own resolution
        {0.001, 0.001, 2400, 2400, {1, 1}},
        {6000, 6000, 72, 72, {6000, 6000}}, // exactly 36,000,000 pixels
        {0, 10, 72, 72, {0, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << " @ " << row.dpiX << "/" << row.dpiY);
        EXPECT_EQ(SceneDrawing::RasterSize(row.width, row.height, row.dpiX, row.dpiY), row.expected);
    }
}

TEST(SceneDrawingSizes, ResolutionOutsideTheRangeIsRefusedOnEitherAxis)
{
    // The upper limit itself is allowed; 10 points at 2400 dpi need 334 pixels a side, far below
    // the pixel cap.
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::RasterSize(10, 10, 2400, 2400); }), "none");
    // NaN fails every ordering comparison, so a check for "too low or too high" alone would let it
    // pass.
    for (const double dpi : {2400.0001, 0.0, -0.0, -72.0, NaN, Infinity, -Infinity}) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(CodeAndFieldOf([dpi] { SceneDrawing::RasterSize(10, 10, dpi, 72); }), "DPI_RANGE|");
        EXPECT_EQ(CodeAndFieldOf([dpi] { SceneDrawing::RasterSize(10, 10, 72, dpi); }), "DPI_RANGE|");
    }
    // The resolution is checked before the sides.
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::RasterSize(1e12, 1e12, 0, 72); }), "DPI_RANGE|");
}

TEST(SceneDrawingSizes, RasterCapAndThirtyTwoBitSides)
{
    // The cap counts width × height, not the sides: 36,000,001 × 1 is one pixel too many, and 6001
    // × 6000 makes 36,006,000.
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::RasterSize(36'000'001, 1, 72, 72); }), "RASTER_CAP|");
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::RasterSize(6001, 6000, 72, 72); }), "RASTER_CAP|");
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::RasterSize(36'000'000, 1, 72, 72); }), "none");
    // 2^31 pixels on one side, or a side that is no number, is beyond the 32-bit range.
    EXPECT_THROW(SceneDrawing::RasterSize(2147483648.0, 1, 72, 72), std::overflow_error);
    // With a height of zero the product is zero, so the largest 32-bit side passes the cap. The
    // 2^31 × 1 case above would break the cap too, so its overflow error shows that the range of a
    // side is checked first.
    EXPECT_EQ(SceneDrawing::RasterSize(2147483647.0, 0, 72, 72), (SceneDrawing::PixelSize {2147483647, 0}));
    EXPECT_THROW(SceneDrawing::RasterSize(NaN, 1, 72, 72), std::overflow_error);
    EXPECT_THROW(SceneDrawing::RasterSize(1, Infinity, 72, 72), std::overflow_error);
}

TEST(SceneDrawingSizes, PreviewNeverExceedsOnePixelAPoint)
{
    // The longer side is fitted into the pixel limit: 72 × 1024 / 100 would be 737 dpi and is held
    // at 72, while 72 × 50 / 100 gives 36.
    EXPECT_DOUBLE_EQ(SceneDrawing::PreviewDpi(*SceneOfSize(100, 50), 1024), 72);
    EXPECT_DOUBLE_EQ(SceneDrawing::PreviewDpi(*SceneOfSize(100, 50), 50), 36);
    EXPECT_DOUBLE_EQ(SceneDrawing::PreviewDpi(*SceneOfSize(50, 200), 100), 36) << "the longer side counts";
    for (const auto& [width, height] : {std::pair {0.0, 10.0}, {10.0, 0.0}, {-5.0, 10.0}, {10.0, NaN}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        EXPECT_EQ(CodeAndFieldOf([&] { SceneDrawing::PreviewDpi(*SceneOfSize(width, height), 100); }), "RASTER_DIMENSIONS|");
    }
}

TEST(SceneDrawingSizes, A4FitAddsOnlyTheOffset)
{
    // The offset counts once on each axis: 200 + 10 = 210 mm and 287 + 10 = 297 mm fill A4 exactly
    // and must pass.
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::GuardA4(*SceneOfSize(200 * Mm, 287 * Mm)); }), "none");
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::GuardA4(*SceneOfSize(200.01 * Mm, 100)); }), "A4_NONFIT|");
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::GuardA4(*SceneOfSize(100, 287.01 * Mm)); }), "A4_NONFIT|");
    // The fourth argument asks for the A4 page; only then does Raster refuse what GuardA4 refuses.
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::Raster(*SceneOfSize(200.01 * Mm, 100), 72, 72, true, false); }), "A4_NONFIT|");
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::Raster(*SceneOfSize(200.01 * Mm, 100), 72, 72, false, false); }), "none")
        << "off A4 the page is the label";
}

TEST(SceneDrawingSizes, PageDigestOfTheLabelOrOfItsA4Page)
{
    const std::string digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const auto scene = MakeScene({.WidthPt = 100, .HeightPt = 50, .Digest = digest});
    EXPECT_EQ(SceneDrawing::PageDigest(*scene, false), digest);
    const std::string page = SceneDrawing::PageDigest(*scene, true);
    EXPECT_NE(page, digest);
    EXPECT_TRUE(std::regex_match(page, std::regex("[0-9a-f]{64}"))) << page;
    // The expected value is computed from the label digest alone, so nothing else of the scene may
    // enter the A4 digest.
    EXPECT_EQ(page, Orvane::Rendering::SceneDigest::A4Page(digest));
}

}
