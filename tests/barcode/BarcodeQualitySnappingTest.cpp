// Snapping barcode modules to whole printer dots before printing.
#include "barcode/BarcodeRules.h"

#include "BarcodeQualityFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace BarcodeQualityFixtures;

// Takes the document by value and moves it into a shared const object, so a test can compare
// pointers to tell the same object from a new one with equal contents.
BarcodeRules::DocumentPtr Shared(Json document) { return std::make_shared<const Json>(std::move(document)); }

const Json& OnlyElement(const BarcodeRules::DocumentPtr& document) { return document->at("elements").at(0); }

// Encodes the element again and asks the layout function for the module, so the figure belongs to
// the element as it stands after snapping.
double Module(const Json& element) { return Layout(element, BarcodeRules::Encode(element)).Module(); }

void ExpectWholeDots(double value, double dot)
{
    // The tolerance counts in dots, not millimetres: the quotient may miss its nearest whole
    // number by 1e-6 of a dot, which absorbs floating-point error.
    EXPECT_NEAR(value / dot, std::nearbyint(value / dot), 1e-6) << value;
}

TEST(BarcodeQualitySnappingTest, ModulesBecomeWholeDotsAndFramesSitOnTheDotGrid)
{
    struct Row {
        const char* kind;
        const char* value;
        int dpi;
        // Whole dots expected in one module, not in the symbol.
        int dots;
    };
    // 0.33 mm is 2.64 dots at 203 dpi, 3.90 at 300 and 7.80 at 600: the 3 % allowance rounds the
    // last two up.
    const std::vector<Row> rows = {
        {"code128", "123456", 203, 2},
        {"code128", "123456", 300, 4},
        {"code128", "123456", 600, 8},
        {"qr", "Ziver Quorin", 203, 2},
        {"qr", "Ziver Quorin", 300, 4},
        {"qr", "Ziver Quorin", 600, 8},
        {"ean13", "5901234123457", 203, 2},
        {"ean13", "5901234123457", 300, 4},
        {"ean13", "5901234123457", 600, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " at " + std::to_string(row.dpi));
        Json element = Barcode("b", row.kind, row.value, 20.3, 10.7, 0.33, 40);
        // One millimetre kept free, above the symbol or below it; the frame grows by as much.
        element["barcodeBottomOffsetMM"] = 1;
        element["heightMM"] = element["heightMM"].get<double>() + 1;
        const auto document = Shared(Document({element}));
        const auto snapped = BarcodeRules::SnapToPrinterDots(document, row.dpi, Layout);
        // This compares pointers. A barcode that qualifies must produce a new document, and the
        // assertion stops the test here if the input came back.
        ASSERT_NE(snapped, document);

        // An inch is 25.4 mm, so a dot is about 0.1251 mm at 203 dpi. Two dots then make a module
        // of 0.2502 mm, down from the 0.33 mm asked for.
        const double dot = 25.4 / row.dpi;
        const Json& result = OnlyElement(snapped);
        EXPECT_NEAR(Module(result), row.dots * dot, 1e-9);
        ExpectWholeDots(result.at("xMM").get<double>(), dot);
        ExpectWholeDots(result.at("yMM").get<double>(), dot);
        // The caller's document keeps its frame.
        EXPECT_EQ(OnlyElement(document), element);
    }
}

TEST(BarcodeQualitySnappingTest, ASidewaysBarcodeKeepsItsCentreAndItsLabelBoxOnTheGrid)
{
    Json element = Code128("b", 20, 20, 0.33);
    element["rotation"] = -90;
    const auto snapped = BarcodeRules::SnapToPrinterDots(Shared(Document({element})), 203, Layout);
    const Json& result = OnlyElement(snapped);
    const double dot = 25.4 / 203;
    const double width = result.at("widthMM").get<double>();
    const double height = result.at("heightMM").get<double>();
    // 0.33 mm becomes two dots at 203 dpi, so 88 modules take 176 dots, about 22.02 mm, where the
    // frame had 29.04 mm.
    EXPECT_NEAR(width, 88 * 2 * dot, 1e-9);
    // Turned, the frame's height runs across the label.
    ExpectWholeDots(result.at("xMM").get<double>() + width / 2 - height / 2, dot);
    // The width runs down the label after a quarter turn, so the top of the turned box lies half
    // the width above the centre.
    ExpectWholeDots(result.at("yMM").get<double>() + height / 2 - width / 2, dot);
    // The centre starts at 20 + 29.04 / 2 = 34.52 mm. It may move by up to one dot, because the
    // turned box is also shifted onto the grid.
    EXPECT_NEAR(result.at("xMM").get<double>() + width / 2, 20 + 88 * 0.33 / 2, dot);
}

TEST(BarcodeQualitySnappingTest, ABoxThatLeavesTheLabelFallsBackToOneDot)
{
    // Two dots make the symbol 22.02 mm wide, more than the 20 mm label.
    Json document = Document({Code128("b", -4.52, 5, 0.33)});
    document["ziver"]["widthMM"] = 20;
    const auto snapped = BarcodeRules::SnapToPrinterDots(Shared(document), 203, Layout);
    // The original symbol is 88 * 0.33 = 29.04 mm wide, so starting at -4.52 puts its centre at
    // 10, the middle of the label. At one dot per module it shrinks to 11.01 mm and fits.
    EXPECT_NEAR(OnlyElement(snapped).at("widthMM").get<double>(), 88 * 25.4 / 203, 1e-9);
}

TEST(BarcodeQualitySnappingTest, DocumentsWithoutQualifyingBarcodesComeBackAsTheSameObject)
{
    Json turned = Code128("b", 20, 20, 0.33);
    turned["rotation"] = 45;
    // Each document holds one element passed over for its own reason: a turn of 45 degrees, a text
    // element, a hidden barcode.
    for (const Json& document : {Document({turned}), Document({Text("t", "Надпись")}),
             Document({With(Code128("b", 20, 20, 0.33), "hidden", true)})}) {
        const auto shared = Shared(document);
        // Both sides are pointers, so an equal copy would fail here.
        EXPECT_EQ(BarcodeRules::SnapToPrinterDots(shared, 203, Layout), shared);
    }
}

TEST(BarcodeQualitySnappingTest, ElementsThatCannotSnapStayAsTheyAre)
{
    // 0.12 mm is 0.96 dots at 203 dpi: less than one dot even with the allowance.
    const Json thin = Code128("b", 20, 20, 0.12);
    Json broken = Code128("c", 20, 20, 0.33);
    // Code 128 cannot encode Cyrillic. The failure must stay inside the call and leave this
    // element as it is.
    broken["barcodeValue"] = "Привет";
    const auto document = Shared(Document({thin, broken}));
    const auto snapped = BarcodeRules::SnapToPrinterDots(document, 203, Layout);
    // Unlike a document with nothing to snap, this one comes back as a new object, although the
    // contents end up equal.
    ASSERT_NE(snapped, document);
    EXPECT_EQ(*snapped, *document);
}

TEST(BarcodeQualitySnappingTest, DotsForKeepsOneDotFrom097AndTwoFrom15)
{
    struct Row {
        double dots;
        std::int32_t whole;
    };
    // With the 3 % allowance 0.97 * 1.03 = 0.9991 stays under one dot and 0.971 * 1.03 = 1.0001
    // reaches it. 1.5 gives two dots although 1.545 would round down, so that step is a case of
    // its own. NaN gives 0, and a count too large for the type stops at its maximum.
    const std::vector<Row> rows = {{0.97, 0}, {0.971, 1}, {1.4, 1}, {1.5, 2}, {2.64, 2}, {3.9, 4},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {1e12, std::numeric_limits<std::int32_t>::max()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dots);
        EXPECT_EQ(BarcodeRules::DotsFor(row.dots), row.whole);
    }
}

TEST(BarcodeQualitySnappingTest, MissingArgumentsAreNamed)
{
    try {
        BarcodeRules::SnapToPrinterDots(nullptr, 203, Layout);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "doc");
    }
    try {
        // The document is valid here, so only the null metrics function can cause the error.
        BarcodeRules::SnapToPrinterDots(Shared(Document({})), 203, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "metrics");
    }
}

}
