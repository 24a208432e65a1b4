// SVG path data read and written by the geometry kernel, and the writers' number text.
#include "core/services/TamselError.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/geometry/WriterNumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Orvane::Rendering::Geometry;

// What a refused call reported, copied out of the exception so that it can be compared after the
// handler has ended.
struct Failure {
    std::string code;
    std::string field;
};

// Turns the outcome of a call into a value. Only TamselError is caught, so an exception of another
// type leaves this function and fails the test. A call that returns normally gives the code
// "none", which no test here expects, so a missing refusal shows up as a mismatch.
template <typename Call>
Failure FailureOf(Call call)
{
    try {
        call();
    } catch (const Tamsel::TamselError& error) {
        return {error.Code(), error.Field()};
    }
    return {"none", ""};
}

TEST(PathSvgData, ReadsEveryCommandAndWritesAbsoluteCommands)
{
    struct Row {
        const char* input;
        const char* written;
    };
    // A smooth command mirrors the last control point about the current point: S after (5, 10) at
    // (10, 10) starts with (15, 10), T after (10, 0) at (10, 10) with (10, 20). After a command of
    // another kind the current point itself serves. An arc with a zero radius becomes a line, and
    // one that ends where it starts disappears.
    const Row rows[] = {
        {"M0 0L10 0L10 10L0 10Z", "M0 0L10 0L10 10L0 10Z"},
        {"m 10 10 l 5 0 l 0 5 z", "M10 10L15 10L15 15Z"},
        {"M1.5.5", "M1.5 0.5"},
        {"M-1-2L3e1,4E-1", "M-1 -2L30 0.400000006"},
        {"M+1 +2", "M1 2"},
        {"M5. 6.", "M5 6"},
        {"M0 0H10V5h-5v-5Z", "M0 0L10 0L10 5L5 5L5 0Z"},
        {"M 10 10 20 20 30 10", "M10 10L20 20L30 10"},
        {"m 1 1 2 2", "M1 1L3 3"},
        {"M0 0Q10 0 10 10T20 20", "M0 0Q10 0 10 10Q10 20 20 20"},
        {"M0 0T10 10", "M0 0Q0 0 10 10"},
        {"M0 0C0 5 5 10 10 10S20 15 20 20", "M0 0C0 5 5 10 10 10C15 10 20 15 20 20"},
        {"M0 0S5 10 10 10", "M0 0C0 0 5 10 10 10"},
        {"M0 0L10 0Q5 5 0 0S5 5 9 9", "M0 0L10 0Q5 5 0 0C0 0 5 5 9 9"},
        {"m1 1c1 1 2 2 3 3s1 1 2 2q1 1 2 0t2 0", "M1 1C2 2 3 3 4 4C5 5 5 5 6 6Q7 7 8 6Q9 5 10 6"},
        {"M0 0L10 0ZL5 5", "M0 0L10 0ZM0 0L5 5"},
        {"M2 2zm5 5l1 0", "M2 2ZM7 7L8 7"},
        {"M0 0L10 0 Z M 0 0 Z", "M0 0L10 0ZM0 0Z"},
        {"M0 0A0 5 0 0 1 20 0", "M0 0L20 0"},
        {"M5 5A10 10 0 0 1 5 5", "M5 5"},
        {"\t\n M 1 , 2 L 3 , 4 \r\f", "M1 2L3 4"},
        {"", ""},
        {"  \n ", ""},
        {"M12.3 0.001", "M12.300000191 0.001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        const std::string written = WriteSvgPathData(ReadSvgPathData(row.input));
        EXPECT_EQ(written, row.written);
        // Written text has to be a fixed point: reading it and writing it again may not change a
        // character.
        EXPECT_EQ(WriteSvgPathData(ReadSvgPathData(written)), written);
    }
}

// The comparison can be exact because every coordinate is 0 or at least 0.015625 in size. Nine
// decimals are off by at most 5e-10, while neighbouring floats from there up lie at least 1.86e-9
// apart, so the nearest float is still the original. Smaller values may come back changed; the
// next test covers those.
TEST(PathSvgData, WrittenTextReadsBackToTheSamePath)
{
    Path path;
    path.MoveTo({12.3f, -0.7f});
    path.LineTo({164.40944f, 113.38583f});
    path.QuadTo({1.0f / 3, 2.0f / 3}, {1e6f, -0.02f});
    path.CubicTo({0.015625f, 3.4e38f}, {-3.4e38f, 7}, {9.999999f, 0});
    path.Close();
    // A line straight after Close, with no MoveTo between. The text spells out a move at such a
    // place, and the verb lists must still agree.
    path.LineTo({1, 1});
    const std::string text = WriteSvgPathData(path);
    const Path read = ReadSvgPathData(text);
    EXPECT_EQ(read.Verbs(), path.Verbs());
    EXPECT_EQ(read.Points(), path.Points());
    // Measured without writing, every command and number kind above counted alike.
    EXPECT_EQ(SvgPathDataLength(path), text.size());
    EXPECT_EQ(SvgPathDataLength(Path()), 0u);
}

// Bit for bit: -0 and 0 differ here.
std::vector<std::uint32_t> WrittenPointBits(const Path& path)
{
    std::vector<std::uint32_t> bits;
    for (const PointF point : path.Points()) {
        bits.push_back(std::bit_cast<std::uint32_t>(point.x));
        bits.push_back(std::bit_cast<std::uint32_t>(point.y));
    }
    return bits;
}

// WrittenPath has to give in one call what writing and reading back gives. The value -1e-30f, for
// instance, is written as "0", so it must come out as +0.
TEST(PathSvgData, WrittenPathIsWhatTheWrittenTextReads)
{
    // Around the smallest magnitude kept as it is, far below it, halves of the ninth decimal, -0,
    // and every binary exponent a float has.
    std::vector<float> values{0.03125f, 0.0312499981f, -0.0156249991f, 1e-10f, -4e-10f, 5e-10f, 1.5e-9f,
        -2.5e-9f, 1.2345678e-5f, -0.0f, 0.0f, 0.1f, 123456.789f, 3.4e38f, -1e-30f, 0.00999999977f};
    // The fixed seed gives every run the same values. The unsigned arithmetic wraps at 2^32, which
    // is defined behaviour and part of the sequence.
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        const float value = std::bit_cast<float>(state);
        // Patterns with all exponent bits set are infinities or NaN, which the writer refuses with
        // an error that would end this test.
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    Path path(FillRule::EvenOdd);
    path.MoveTo({values[0], values[1]});
    // Each turn uses six values, and the bound on i + 5 drops an incomplete last group. The cubic
    // takes the same six in another order.
    for (std::size_t i = 2; i + 5 < values.size(); i += 6) {
        path.LineTo({values[i], values[i + 1]});
        path.QuadTo({values[i + 2], values[i + 3]}, {values[i + 4], values[i + 5]});
        path.Close();
        path.CubicTo({values[i + 5], values[i]}, {values[i + 4], values[i + 1]}, {values[i + 3], values[i + 2]});
    }
    // The path was built with EvenOdd; trying both rules shows that the argument decides the fill
    // rule of the result.
    for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        const Path read = ReadSvgPathData(WriteSvgPathData(path), rule);
        const Path written = WrittenPath(path, rule);
        EXPECT_EQ(written.Verbs(), read.Verbs());
        EXPECT_EQ(WrittenPointBits(written), WrittenPointBits(read));
        EXPECT_EQ(written.GetFillRule(), rule);
    }
}

TEST(PathSvgData, NumbersReadAsTheCorrectlyRoundedValue)
{
    // Short decimals take a quicker road than long ones; both must give what from_chars gives.
    const char* const numbers[] = {"0", "7", "12.5", "0.1", "164.40944", "0.000001", "999999999999999",
        "99999999999999.9", "9999999999999999", "0.30000000000000004", "3.4e38", "1E-7", "00012.50", "5.",
        ".5", "0.00000000000000000000001", "123456789012345678901234567890"};
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        double expected = 0;
        std::from_chars(number, number + std::char_traits<char>::length(number), expected);
        const Path read = ReadSvgPathData(std::string("M") + number + " -" + number);
        ASSERT_EQ(read.Points().size(), 1u);
        // The expected value is rounded to double first and then to float, and the reader has to
        // agree with that two-step result.
        EXPECT_EQ(read.Points()[0].x, float(expected));
        EXPECT_EQ(read.Points()[0].y, float(-expected));
    }
}

TEST(PathSvgData, FillRuleIsTheCallersAndNotPartOfTheData)
{
    EXPECT_EQ(ReadSvgPathData("M0 0L1 1", FillRule::EvenOdd).GetFillRule(), FillRule::EvenOdd);
    EXPECT_EQ(ReadSvgPathData("M0 0L1 1").GetFillRule(), FillRule::NonZero);
}

TEST(PathSvgData, ArcsBecomeCubicsOnTheRightEllipse)
{
    struct Row {
        const char* input;
        RectF bounds;
    };
    // The bounds tell the possible arcs apart: from (0, 0) to (20, 0) sweep 1 peaks at y = -10 and
    // sweep 0 at y = 10. The large arc about (10, 0) passes (10, -10) and (20, 0) before it ends
    // at (10, 10).
    const Row rows[] = {
        // Half circle of radius 10 above the chord (sweep turns clockwise on the page, y down).
        {"M0 0A10 10 0 0 1 20 0", {0, -10, 20, 0}},
        {"M0 0A10 10 0 0 0 20 0", {0, 0, 20, 10}},
        // Radii too small to reach grow to the half circle.
        {"M0 0A1 1 0 0 1 20 0", {0, -10, 20, 0}},
        // Flags packed without separators, relative end point.
        {"M0 0a10 10 0 0120 0", {0, -10, 20, 0}},
        // Large arc: three quarters of the circle about (10, 0).
        {"M0 0A10 10 0 1 1 10 10", {0, -10, 20, 10}},
        {"M0 0A10 10 0 0 1 10 10", {0, 0, 10, 10}},
        // Ellipse turned by 90°: its long axis becomes vertical.
        {"M0 0A20 10 90 0 1 0 40", {0, 0, 10, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        const Path path = ReadSvgPathData(row.input);
        const RectF bounds = TightBounds(path);
        EXPECT_NEAR(bounds.left, row.bounds.left, 1e-3);
        EXPECT_NEAR(bounds.top, row.bounds.top, 1e-3);
        EXPECT_NEAR(bounds.right, row.bounds.right, 1e-3);
        EXPECT_NEAR(bounds.bottom, row.bounds.bottom, 1e-3);
        EXPECT_EQ(path.Verbs().back(), PathVerb::Cubic);
    }
    // The last piece ends exactly on the given end point.
    const Path arc = ReadSvgPathData("M0 0A7 7 0 0 1 3.3 9.1");
    EXPECT_EQ(arc.Points().back(), (PointF {3.3f, 9.1f}));
}

TEST(PathSvgData, RefusesDataOutsideTheGrammarWithTheOffendingText)
{
    struct Row {
        const char* input;
        const char* field;
    };
    // In these rows the field starts at the command that could not be completed or at text that
    // fits no command; the last row shows that a long rest is cut. In "M 3e38 0 l 3e38 0" both
    // numbers fit a float, but their sum 6e38 is above the largest, about 3.4e38.
    const Row rows[] = {
        {"L 10 10", "L 10 10"},
        {"10 10", "10 10"},
        {"M 10", "M 10"},
        {"M 10 10 L", "L"},
        {"M 0 0 X 5", "X 5"},
        {"M 0,,0", "M 0,,0"},
        {"M ,0 0", "M ,0 0"},
        {"M 0 0,", "M 0 0,"},
        {"M 0 0,L 1 1", "L 1 1"},
        {"M 0 0 Z 5", "5"},
        {"M 0 0 A 10 10 0 2 0 5 5", "A 10 10 0 2 0 5 5"},
        {"M NaN 0", "M NaN 0"},
        {"M 0 0 L inf 0", "L inf 0"},
        {"M 1e39 0", "M 1e39 0"},
        {"M0 0L1e400 0", "L1e400 0"},
        {"M 3e38 0 l 3e38 0", "l 3e38 0"},
        {"M 1e 2", "M 1e 2"},
        {"M 0 0 L 1 1 \xd0\x96", "\xd0\x96"},
        {"M 0 0 L 5 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "L 5 xxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        const Failure failure = FailureOf([&] { ReadSvgPathData(row.input); });
        EXPECT_EQ(failure.code, "PATH_DATA");
        EXPECT_EQ(failure.field, row.field);
    }
}

TEST(PathSvgData, WritingRefusesNonFiniteCoordinates)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Path path;
        // This call stands outside FailureOf, so the path has to take the bad coordinate; the
        // refusal is expected from writing, measuring and converting alike.
        path.MoveTo({bad, 0});
        EXPECT_EQ(FailureOf([&] { WriteSvgPathData(path); }).code, "RENDER_NUMBER_RANGE");
        EXPECT_EQ(FailureOf([&] { SvgPathDataLength(path); }).code, "RENDER_NUMBER_RANGE");
        EXPECT_EQ(FailureOf([&] { WrittenPath(path, FillRule::NonZero); }).code, "RENDER_NUMBER_RANGE");
    }
}

TEST(GeometryNumberText, RoundsTo15DigitsThenNineDecimalsHalvesAwayFromZero)
{
    struct Row {
        double value;
        const char* text;
    };
    // Rounding to 15 significant digits first removes binary noise: 0.1 + 0.2, stored as
    // 0.30000000000000004, becomes 0.3, and 2.5e-9 becomes a true decimal half, which the second
    // step takes up to 0.000000003. A value that rounds to zero loses its sign, as -1e-10 does.
    const Row rows[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1, "-1"},
        {0.5, "0.5"},
        {12.3f, "12.300000191"},
        {164.40944881889766, "164.409448819"},
        {113.38582677165356, "113.385826772"},
        {128.0 / 255, "0.501960784"},
        {0.1 + 0.2, "0.3"},
        {1e-10, "0"},
        {-1e-10, "0"},
        {4.9e-10, "0"},
        {5e-10, "0.000000001"},
        {-5e-10, "-0.000000001"},
        {2.5e-9, "0.000000003"},
        {-2.5e-9, "-0.000000003"},
        {0.9999999995, "1"},
        {9.9999999995, "10"},
        {1e21, "1000000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {std::numeric_limits<float>::max(), "340282346638529000000000000000000000000"},
        {-0.000123, "-0.000123"},
        // Single-precision values, as path coordinates come: an exact half of the last decimal
        // rounds away from zero.
        {0.0009765625f, "0.000976563"},
        {-0.0009765625f, "-0.000976563"},
        {1.1920928955078125e-7f, "0.000000119"},
        {0.1f, "0.100000001"},
        {123456.7890625f, "123456.7890625"},
        {999999.9375f, "999999.9375"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WriterNumber(row.value), row.text);
        EXPECT_EQ(WriterNumberLength(row.value), std::string_view(row.text).size());
    }
    EXPECT_EQ(FailureOf([] { WriterNumber(std::nan("")); }).code, "RENDER_NUMBER_RANGE");
    EXPECT_EQ(FailureOf([] { WriterNumber(-HUGE_VAL); }).code, "RENDER_NUMBER_RANGE");
}

}
