// The value records of a scene, the finite-number guard and the operation budget.
#include "core/services/TamselError.h"

#include "rendering/geometry/Path.h"
#include "rendering/scene/model/CaptionGeometry.h"
#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/model/InkBox.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/scene/model/RenderNumbers.h"
#include "rendering/scene/model/SceneColor.h"
#include "rendering/scene/model/ScenePath.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace Tamsel;
namespace Geometry = Orvane::Rendering::Geometry;

using TestSupport::CodeAndFieldOf;

TEST(RenderNumbers, SingleKeepsFloatsAndRefusesWhatBecomesInfiniteOrNaN)
{
    // Held as a double, which has enough digits to represent the sums with powers of two below
    // exactly.
    const double largest = std::numeric_limits<float>::max();
    struct Row {
        double value;
        bool accepted;
    };
    // Neighbouring floats at the top of the range are 2^104 apart. Adding 2^102 is a quarter of
    // that step and rounds back down, while 2^103 is exactly half, a tie that rounds to even and
    // so to infinity.
    const Row rows[] = {
        {0.0, true},
        {1.5, true},
        {3e38, true},
        {-3e38, true},
        {largest, true},
        // Just above the largest float still rounds to it; half a unit above rounds to infinity.
        {largest + 0x1p102, true},
        {largest + 0x1p103, false},
        {-(largest + 0x1p103), false},
        {1e39, false},
        {-1e39, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        if (row.accepted) {
            const float single = RenderNumbers::Single(row.value);
            EXPECT_TRUE(std::isfinite(single));
            // Rounding to the nearest float is off by at most about 6e-8 of the value, which fits
            // the tolerance. For 0 the allowance is itself 0, so the result must be exact.
            EXPECT_LE(std::fabs(double(single) - row.value), std::fabs(row.value) * 1e-7);
        } else {
            // The expected text is the error's code, a bar and the field, which is empty for this
            // error.
            EXPECT_EQ(CodeAndFieldOf([&] { RenderNumbers::Single(row.value); }), "RENDER_NUMBER_RANGE|");
        }
    }
    EXPECT_EQ(RenderNumbers::Single(largest + 0x1p102), std::numeric_limits<float>::max());
}

TEST(RenderNumbers, PathRefusesANonFinitePoint)
{
    Geometry::Path path;
    path.MoveTo({0, 0});
    path.LineTo({10, 5});
    // The same path passes before the bad point is added, so the refusal below is due to that
    // point alone.
    EXPECT_NO_THROW(RenderNumbers::Path(path));
    path.LineTo({std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_EQ(CodeAndFieldOf([&] { RenderNumbers::Path(path); }), "RENDER_NUMBER_RANGE|");
}

TEST(OperationBudget, ChargesPathsByPointCountAndStopsAtTheCap)
{
    // Both figures fit 256 bytes for a path and 128 for each point: 256 + 4 × 128 = 768.
    EXPECT_EQ(ReplayPathBytes(4), 768);
    EXPECT_EQ(ReplayPathBytes(0), 256);

    OperationBudget budget;
    budget.ReplayPath(4);
    EXPECT_EQ(budget.Accounting().Reserved(), 768);

    Geometry::Path path;
    path.MoveTo({0, 0});
    // The curve adds three points to the one from the move, and closing adds none, so this path
    // costs the same 768 as the replayed one above.
    path.CubicTo({1, 1}, {2, 2}, {3, 0});
    path.Close();
    budget.Path(path); // four points
    EXPECT_EQ(budget.Accounting().Reserved(), 768 + 768);

    // A non-finite path is refused before anything is charged.
    path.LineTo({std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(CodeAndFieldOf([&] { budget.Path(path); }), "RENDER_NUMBER_RANGE|");
    EXPECT_EQ(budget.Accounting().Reserved(), 768 + 768);

    // Fills the budget exactly to its cap, which is still allowed; a single byte more is refused.
    // Even a path without points costs 256 and no longer fits. The total checked afterwards shows
    // that a refused charge leaves nothing behind.
    budget.Reserve(Orvane::Core::OperationAccounting::Cap - 768 * 2);
    EXPECT_EQ(CodeAndFieldOf([&] { budget.Reserve(1); }), "OPERATION_STAGING_CAP|");
    EXPECT_EQ(CodeAndFieldOf([&] { budget.ReplayPath(0); }), "OPERATION_STAGING_CAP|");
    EXPECT_EQ(budget.Accounting().Reserved(), Orvane::Core::OperationAccounting::Cap);

    // A new budget has room to spare, so these refusals are due to the negative amounts. They
    // carry the same code as a full budget.
    OperationBudget fresh;
    EXPECT_EQ(CodeAndFieldOf([&] { fresh.Reserve(-1); }), "OPERATION_STAGING_CAP|");
    EXPECT_EQ(CodeAndFieldOf([&] { fresh.ReplayPath(-3); }), "OPERATION_STAGING_CAP|");
}

TEST(ScenePath, ParsesItsDataWithItsFillRule)
{
    ScenePath path{"a", "rectangle", "M0 0L10 0L10 5L0 5Z", 0, std::nullopt, true};
    const Geometry::Path parsed = path.Parse();
    EXPECT_EQ(parsed.GetFillRule(), Geometry::FillRule::EvenOdd);
    EXPECT_EQ(parsed.PointCount(), 4u);
    // The flag is changed after a first parse, so the rule must be taken from the record at each
    // call and not remembered.
    path.EvenOdd = false;
    EXPECT_EQ(path.Parse().GetFillRule(), Geometry::FillRule::NonZero);

    // In turn: drawing without a move first, a line without coordinates, a curve without
    // coordinates, and a number too large for a float.
    for (const char* bad : {"L0 0", "M0 0L", "M0 0 Q", "M1e39 0"}) {
        SCOPED_TRACE(bad);
        path.Svg = bad;
        try {
            path.Parse();
            ADD_FAILURE() << "parsed";
        } catch (const InvalidDataError& error) {
            // Whatever is wrong with the data, the caller gets this one message. An exception of
            // another type would leave the loop and fail the test.
            EXPECT_STREQ(error.what(), "Некорректный контур сцены");
        }
    }
}

TEST(SceneColor, WritesAndReadsAlphaFirstLowerCaseHex)
{
    EXPECT_EQ(SceneColor::Text(0xff000000u), "#ff000000");
    EXPECT_EQ(SceneColor::Text(0x80ABCDEFu), "#80abcdef");
    EXPECT_EQ(SceneColor::Text(0x00000001u), "#00000001");
    // A missing colour means opaque black. It differs from an empty string, which is refused
    // below.
    EXPECT_EQ(SceneColor::Argb(std::nullopt), 0xff000000u);
    EXPECT_EQ(SceneColor::Argb("#80abcdef"), 0x80abcdefu);
    EXPECT_EQ(SceneColor::Argb(SceneColor::Text(0x12345678u)), 0x12345678u);
    // In turn: nothing at all, seven digits, no hash sign, a letter that is not hexadecimal, and
    // nine digits.
    for (const char* bad : {"", "#ff00000", "ff000000", "#ff00000g", "#ff0000000"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SceneColor::Argb(std::string(bad)), std::invalid_argument);
    }
}

TEST(SceneRecords, CompareEveryFieldWithNaNEqualAndListsByIdentity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The stroke width is NaN, which is not equal to itself under ==, so comparing the floats
    // plainly would make the copy below differ from its source.
    const ScenePath a{"a", "line", "M0 0L1 1", nan, "#ff112233", false};
    ScenePath b = a;
    EXPECT_EQ(a, b);
    b.Color = std::nullopt;
    EXPECT_NE(a, b);
    // Starts again from a full copy, so that the stroke width is the only difference and NaN is
    // compared with a real number.
    b = a;
    b.StrokeWidth = 0;
    EXPECT_NE(a, b);

    const GlyphRecord glyph{"hash", 7, 0, nan, 2, 3, 0, 0, 0, "Latn", "ru", "features", 0};
    GlyphRecord other = glyph;
    EXPECT_EQ(glyph, other);
    other.FaceIndex = 1;
    EXPECT_NE(glyph, other);

    // The extra parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((InkBox{1, 2, 3, std::nan("")}), (InkBox{1, 2, 3, std::nan("")}));
    EXPECT_NE((InkBox{1, 2, 3, 4}), (InkBox{1, 2, 3, 5}));

    // Two lists with equal contents at different addresses. The geometry compares the pointers, so
    // it equals another one with the same list and differs from one with the twin.
    const auto paths = std::make_shared<const std::vector<ScenePath>>(std::vector<ScenePath>{a});
    const auto samePaths = std::make_shared<const std::vector<ScenePath>>(std::vector<ScenePath>{a});
    EXPECT_EQ(CaptionGeometry::Make(8, 3, 0.5, paths), CaptionGeometry::Make(8, 3, 0.5, paths));
    EXPECT_NE(CaptionGeometry::Make(8, 3, 0.5, paths), CaptionGeometry::Make(8, 3, 0.5, samePaths));
    // Leaving the list out gives an empty one rather than a null pointer, so it can be read
    // without a check.
    ASSERT_NE(CaptionGeometry::Make(8, 3, 0.5).RetailPaths, nullptr);
    EXPECT_TRUE(CaptionGeometry::Make(8, 3, 0.5).RetailPaths->empty());
}

TEST(SceneRecords, PrintTheirNameAndMembersInOrder)
{
    const ScenePath path{"$paper", "paper", "M0 0Z", 0.5f, std::nullopt, true};
    // Fixes the format: fractions take a decimal comma, a missing colour prints as nothing and a
    // flag as True. The lists in the caption below print as their element type and count instead
    // of their contents.
    EXPECT_EQ(path.ToString(),
        "ScenePath { ElementId = $paper, Kind = paper, Svg = M0 0Z, StrokeWidth = 0,5, Color = , EvenOdd = True }");
    EXPECT_EQ((InkBox{1.25, 2, 3, 4}).ToString(), "InkBox { X = 1,25, Y = 2, W = 3, H = 4 }");
    EXPECT_EQ(CaptionGeometry::Make(8, 3, 0.5).ToString(),
        "CaptionGeometry { FontSize = 8, HeightMM = 3, GapMM = 0,5, RetailPaths = ScenePath[0] }");
}

}
