// Encoding runs through the exports: real symbols, refusals, warnings and the options passed to zint.
#include "ZintLibrary.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <climits>
#include <string>

namespace TamselZintTest {
namespace {

// A refusal still gives a handle, which carries the status and message, while every size reads as
// zero and the text as empty.
TEST(ZintEncode, MissingDataOrLengthIsRefusedWithoutEncoding)
{
    const unsigned char data[] = "ABC";
    struct Row {
        const unsigned char* data;
        std::int32_t length;
    };
    // Each row breaks one condition: a null pointer with a good length, then good data with a
    // length of zero, of -1 and of the lowest value there is.
    const Row rows[] = {{nullptr, 3}, {data, 0}, {data, -1}, {data, INT_MIN}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        // Calls the export directly, so that the pointer and the length can be chosen
        // independently of each other.
        const Encoding e(Zint().encode(BARCODE_CODE128, row.data, row.length, DATA_MODE, 0, 0, 0,
            kQuietZonesCompliantHeight, 0.0f, 0));
        // Stops the test on a null handle, because each check below reads through it.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Zint().status(e.get()), ZINT_ERROR_INVALID_DATA);
        EXPECT_STREQ(Zint().error(e.get()), "Empty or invalid explicit input length");
        EXPECT_EQ(Zint().rows(e.get()), 0);
        EXPECT_EQ(Zint().width(e.get()), 0);
        EXPECT_EQ(Zint().rectangleCount(e.get()), 0);
        EXPECT_EQ(Zint().vectorWidth(e.get()), 0.0f);
        EXPECT_STREQ(Zint().text(e.get()), "");
    }
}

// Takes one linear symbol, two matrix symbols and one retail code through the whole path: status,
// size, text, rectangles, and the content read back from the symbol.
TEST(ZintEncode, RealSymbolsComeBackWithTheirSizeTextAndReadableRectangles)
{
    struct Row {
        const char* name;
        Request request;
        std::int32_t rows, width;
        const char* text;
        const char* readBack;
    };
    // The EAN-13 width is 3 + 6 * 7 + 5 + 6 * 7 + 3 = 95 modules: guards at both ends and in the
    // middle, with six digits of 7 modules on each side. "Hello" takes five Data Matrix codewords,
    // just what a 12 × 12 symbol holds. The matrix symbols have no line of text beneath them, so
    // their text is empty.
    const Row table[] = {
        // (1 start + 5 + 1 check) * 11 + 13 stop = 90 modules
        {"Code 128", {.symbology = BARCODE_CODE128, .data = "Hello"}, 1, 90, "Hello", "Hello"},
        {"QR version 1", {.symbology = BARCODE_QRCODE, .data = "Hello", .inputMode = UNICODE_MODE}, 21, 21, "",
            "Hello"},
        {"Data Matrix, square", {.symbology = BARCODE_DATAMATRIX, .data = "Hello", .inputMode = UNICODE_MODE,
            .option3 = DM_SQUARE}, 12, 12, "", "Hello"},
        {"EAN-13", {.symbology = kBarcodeEan13, .data = "5901234123457", .height = 69.242424f}, 1, 95,
            "5901234123457", "5901234123457"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        const Encoding e = Encode(row.request);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Zint().status(e.get()), 0);
        EXPECT_STREQ(Zint().error(e.get()), "");
        EXPECT_EQ(Zint().rows(e.get()), row.rows);
        EXPECT_EQ(Zint().width(e.get()), row.width);
        EXPECT_STREQ(Zint().text(e.get()), row.text);
        // The length counts bytes without the terminating zero.
        EXPECT_EQ(Zint().textLength(e.get()), static_cast<std::int32_t>(std::string(row.text).size()));

        const float vectorWidth = Zint().vectorWidth(e.get()), vectorHeight = Zint().vectorHeight(e.get());
        // Without this the loop below would pass on an empty list.
        ASSERT_GT(Zint().rectangleCount(e.get()), 0);
        for (const Rect& r : Rectangles(e.get())) {
            EXPECT_GT(r.width, 0.0f);
            EXPECT_GT(r.height, 0.0f);
            EXPECT_GE(r.x, 0.0f);
            EXPECT_GE(r.y, 0.0f);
            // Together with the checks on x and y this keeps each rectangle inside the drawing's
            // stated size, so a caller can scale by that size and clip nothing.
            EXPECT_LE(r.x + r.width, vectorWidth);
            EXPECT_LE(r.y + r.height, vectorHeight);
        }
        EXPECT_EQ(ReadBack(e.get()), row.readBack);
    }
}

// Zero and negative heights both mean that none was asked for, so zint's default stands; a
// positive one comes back unchanged.
TEST(ZintEncode, HeightIsPassedOnlyWhenPositive)
{
    // The temporary Encoding lives until the whole expression is done, so the handle is still
    // valid while height reads it.
    const auto heightFor = [](float height) {
        return Zint().height(Encode({.symbology = BARCODE_CODE128, .data = "A", .height = height}).get());
    };
    EXPECT_EQ(heightFor(0.0f), 50.0f); // zint's default for Code 128
    EXPECT_EQ(heightFor(-3.0f), 50.0f);
    // 30.5 has an exact float value, which allows a comparison without tolerance.
    EXPECT_EQ(heightFor(30.5f), 30.5f);
}

// Covers three kinds of refusal, each with its own status: a wrong check digit, a character the
// symbology does not allow, and too much data.
TEST(ZintEncode, RefusedInputKeepsZintsStatusAndMessageAndHasNoRectangles)
{
    struct Row {
        Request request;
        std::int32_t status;
        const char* message;
    };
    // For 590123412345 the digits in odd places add up to 17 and those in even places to 22; 17 +
    // 3 * 22 = 83 needs 7 to reach 90, so the final 8 is refused.
    const Row table[] = {
        {{.symbology = kBarcodeEan13, .data = "5901234123458"}, ZINT_ERROR_INVALID_CHECK, "expecting '7'"},
        {{.symbology = BARCODE_UPCA, .data = "12345A789012"}, ZINT_ERROR_INVALID_DATA, "Invalid character"},
        {{.symbology = BARCODE_CODE128, .data = std::string(200, 'a')}, ZINT_ERROR_TOO_LONG, "too long"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.request.data);
        const Encoding e = Encode(row.request);
        EXPECT_EQ(Zint().status(e.get()), row.status);
        // Looks for a part of the message, so the rest of zint's wording may differ.
        EXPECT_NE(std::string(Zint().error(e.get())).find(row.message), std::string::npos) << Zint().error(e.get());
        EXPECT_EQ(Zint().rectangleCount(e.get()), 0);
        // With no rectangles even index 0 is outside the count, so the call returns 0.
        EXPECT_EQ(Zint().rectangle(e.get(), 0, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(Zint().vectorWidth(e.get()), 0.0f);
    }
}

// A warning is not a refusal: the symbol is there and can be drawn. The vector step runs after the
// encoding, and its own success must not reset the status or the message to clean values.
TEST(ZintEncode, WarningOfTheEncodingSurvivesTheVectorStep)
{
    struct Row {
        Request request;
        const char* message;
    };
    // In the GS1 row, 0460000000000 gives 4 + 3 * 6 = 22 and so the check digit 8, but the data
    // ends in 7. The QR row has a Cyrillic letter and names no ECI.
    const Row table[] = {
        {{.symbology = BARCODE_DATAMATRIX, .data = "[01]04600000000007", .inputMode = GS1_MODE,
             .option3 = DM_SQUARE},
            "AI (01)"},
        {{.symbology = BARCODE_QRCODE, .data = "\xD0\x96", .inputMode = UNICODE_MODE}, "ECI"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.message);
        const Encoding e = Encode(row.request);
        EXPECT_EQ(Zint().status(e.get()), ZINT_WARN_NONCOMPLIANT);
        EXPECT_NE(std::string(Zint().error(e.get())).find(row.message), std::string::npos) << Zint().error(e.get());
        EXPECT_GT(Zint().rectangleCount(e.get()), 0);
    }
}

// The reverse of the warning case: here the encoding succeeds and the later step fails, and the
// failure must show in the status.
TEST(ZintEncode, ErrorOfTheVectorStepBecomesTheStatus)
{
    // Code 128 encodes, but zint cannot draw a linear symbol in dots.
    const Encoding e = Encode({.symbology = BARCODE_CODE128, .data = "Hello",
        .outputOptions = kQuietZonesCompliantHeight | BARCODE_DOTTY_MODE});
    EXPECT_EQ(Zint().status(e.get()), ZINT_ERROR_INVALID_OPTION);
    EXPECT_NE(std::string(Zint().error(e.get())).find("dots"), std::string::npos) << Zint().error(e.get());
    // The row count of the finished encoding remains, so a caller has to go by the status, not by
    // the size, to know whether there is something to draw.
    EXPECT_EQ(Zint().rows(e.get()), 1);
    EXPECT_EQ(Zint().rectangleCount(e.get()), 0);
}

// ECI 26 declares the content as UTF-8. With it named, Cyrillic text gives status 0, where the QR
// row of the warning test, without an ECI, gives a warning.
TEST(ZintEncode, UnicodeQrWithEciReadsBackAsUtf8)
{
    const std::string text = "\xD0\x96\xD1\x83\xD0\xBA"; // "Жук"
    const Encoding e = Encode({.symbology = BARCODE_QRCODE, .data = text, .inputMode = UNICODE_MODE, .eci = 26});
    EXPECT_EQ(Zint().status(e.get()), 0);
    EXPECT_EQ(ReadBack(e.get()), text);
}

// Gives each test its own "Hello" symbol. The order of the members matters: they are initialised
// as declared, `handle` borrows from `code128`, and `count` is read through `handle`.
class ZintRectangles : public testing::Test {
protected:
    const Encoding code128 = Encode({.symbology = BARCODE_CODE128, .data = "Hello"});
    const ov_zint_handle* handle = code128.get();
    const std::int32_t count = Zint().rectangleCount(handle);
};

// The valid indexes run from 0 to count - 1, so `count` itself is the first one refused. The
// extreme values guard against a check that overflows or tests one end.
TEST_F(ZintRectangles, IndexOutsideTheCountWritesNothing)
{
    for (const std::int32_t index : {-1, INT_MIN, count, count + 1, INT_MAX}) {
        SCOPED_TRACE(index);
        // -7 cannot come from a real rectangle, whose values are not negative, so any write would
        // show.
        float x = -7, y = -7, width = -7, height = -7;
        EXPECT_EQ(Zint().rectangle(handle, index, &x, &y, &width, &height), 0);
        EXPECT_EQ(x, -7);
        EXPECT_EQ(y, -7);
        EXPECT_EQ(width, -7);
        EXPECT_EQ(height, -7);
    }
}

// Asks for one value at a time with the other three pointers null, so a caller may fetch just what
// it needs; a call with all four null still reports that the index exists.
TEST_F(ZintRectangles, EachOutPointerMayBeNull)
{
    const Rect last = Rectangles(handle).back();
    // Reused for all four values: a call that wrote nothing would leave the field fetched before
    // it.
    float value = 0;
    EXPECT_EQ(Zint().rectangle(handle, count - 1, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Zint().rectangle(handle, count - 1, &value, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(value, last.x);
    EXPECT_EQ(Zint().rectangle(handle, count - 1, nullptr, &value, nullptr, nullptr), 1);
    EXPECT_EQ(value, last.y);
    EXPECT_EQ(Zint().rectangle(handle, count - 1, nullptr, nullptr, &value, nullptr), 1);
    EXPECT_EQ(value, last.width);
    EXPECT_EQ(Zint().rectangle(handle, count - 1, nullptr, nullptr, nullptr, &value), 1);
    EXPECT_EQ(value, last.height);
}

// Pins the order of the rectangles and of the out values. With width and height swapped, the full
// height would turn up as the width and break the limit of 8 units.
TEST_F(ZintRectangles, BarsComeLeftToRightWithWidthBeforeHeight)
{
    // 25 bars: 3 in each of 7 symbol characters and 4 in Stop; each is 1 to 4 modules of 2 units, the full height.
    const std::vector<Rect> bars = Rectangles(handle);
    // Seven symbol characters are the start, the five letters and the check: 7 * 3 + 4 = 25.
    ASSERT_EQ(bars.size(), 25u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(bars[i].width, 8.0f);
        EXPECT_EQ(bars[i].height, Zint().vectorHeight(handle));
        if (i > 0) {
            // Strictly greater, so a bar reported twice fails too; the first bar has no
            // predecessor to compare with.
            EXPECT_GT(bars[i].x, bars[i - 1].x);
        }
    }
}

// A caller that draws rectangles alone would draw nothing for this symbol; its modules are
// hexagons and its finder pattern is circles, each with a count and a getter of their own.
TEST(ZintShapes, MaxiCodeHasHexagonsAndCirclesButNoRectangles)
{
    const Encoding e = Encode({.symbology = BARCODE_MAXICODE, .data = "Hello", .option1 = 4}); // mode 4
    const ov_zint_handle* handle = e.get();
    ASSERT_EQ(Zint().status(handle), 0);
    EXPECT_EQ(Zint().rectangleCount(handle), 0);

    const std::int32_t hexagons = Zint().hexagonCount(handle);
    ASSERT_GT(hexagons, 0);
    // The first and the last valid index; the two calls after the loop try the first index past
    // the end and a negative one.
    for (const std::int32_t i : {0, hexagons - 1}) {
        float x = -7, y = -7, diameter = -7;
        EXPECT_EQ(Zint().hexagon(handle, i, &x, &y, &diameter), 1);
        EXPECT_GE(x, 0.0f);
        EXPECT_GE(y, 0.0f);
        EXPECT_GT(diameter, 0.0f);
    }
    EXPECT_EQ(Zint().hexagon(handle, hexagons, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Zint().hexagon(handle, -1, nullptr, nullptr, nullptr), 0);

    // The bullseye: concentric rings in the foreground colour, largest first.
    const std::int32_t circles = Zint().circleCount(handle);
    // At least two rings are needed for the comparison of sizes to mean anything.
    ASSERT_GT(circles, 1);
    // Larger than any real diameter, so the first circle passes and each later one is measured
    // against the ring before it.
    float previous = 1e9f;
    for (std::int32_t i = 0; i < circles; ++i) {
        SCOPED_TRACE(i);
        float x = -7, y = -7, diameter = -7;
        std::int32_t colour = -7;
        EXPECT_EQ(Zint().circle(handle, i, &x, &y, &diameter, &colour), 1);
        EXPECT_GT(x, 0.0f);
        EXPECT_GT(y, 0.0f);
        EXPECT_LT(diameter, previous);
        EXPECT_EQ(colour, 0);
        previous = diameter;
    }
    EXPECT_EQ(Zint().circle(handle, circles, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Zint().circle(handle, -1, nullptr, nullptr, nullptr, nullptr), 0);
    // Null out pointers are allowed for circles as well: the result 1 comes from the valid index,
    // where the two calls above get 0.
    EXPECT_EQ(Zint().circle(handle, 0, nullptr, nullptr, nullptr, nullptr), 1);
}

// The counterpart for a symbol made of bars: both counts are 0, so index 0 is already out of range
// and the getters return 0.
TEST(ZintShapes, SymbolWithoutSuchItemsCountsNone)
{
    const Encoding e = Encode({.symbology = BARCODE_CODE128, .data = "Hello"});
    EXPECT_EQ(Zint().hexagonCount(e.get()), 0);
    EXPECT_EQ(Zint().circleCount(e.get()), 0);
    EXPECT_EQ(Zint().hexagon(e.get(), 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Zint().circle(e.get(), 0, nullptr, nullptr, nullptr, nullptr), 0);
}

}
}
