// Plain barcode captions: when there is none, the band and gap a frame gives, automatic sizing, and
// which text a caption shows.
#include "BarcodeCaptionTestSupport.h"

#include "core/json/Json.h"

#include <cmath>

namespace {

using namespace CaptionTests;

// Checks the size, band and gap that plain captions get from the element's frame, and which text
// decides an automatic size. The expected band is the font size plus 3 pt, at least 9 pt and at
// most 0.45 of the frame height; the gap is 2 pt or 0.05 of that height, whichever is less.
// Automatic sizes are not compared with fixed numbers: Fits measures the text with the same
// engine, so the tests ask that the reported size fits and that one a hundredth larger does not.
class BarcodeCaption : public CaptionTest {
protected:
    bool Fits(const std::string& text, double size, const Json& element, double widthPt, double bandPt)
    {
        // Measured with the element's own style; the 0.01 pt of slack absorbs rounding at the
        // limit.
        const auto measured = engine->Measure(text, static_cast<float>(size), &element);
        return measured.width <= widthPt + 0.01 && measured.height <= bandPt + 0.01;
    }
};

// A matrix kind has no caption even when showHumanReadable asks for one. The font size is still
// read and raised to at least 1, so 0.25 comes back as 1 and 14 stays 14.
TEST_F(BarcodeCaption, HiddenCaptionsAndMatrixKindsTakeNoBand)
{
    struct Row {
        std::string kind;
        std::string value;
        Json extra;
        double expectedSize;
    };
    const Row rows[] = {
        {"qr", "Ziver", Json::object(), 8},
        {"qr", "Ziver", {{"showHumanReadable", true}}, 8},
        {"dataMatrix", "Ziver", {{"fontSizePt", 0.25}}, 1},
        {"code128", "ABC", {{"showHumanReadable", false}}, 8},
        {"ean13", "5901234123457", {{"showHumanReadable", false}, {"fontSizePt", 14}}, 14},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind + " " + row.extra.dump());
        Json element = BarcodeElement(row.kind, row.value);
        element.update(row.extra);
        const auto caption = Caption(element, Encode(row.kind, row.value));
        EXPECT_EQ(caption.FontSize, row.expectedSize);
        EXPECT_EQ(caption.HeightMM, 0);
        EXPECT_EQ(caption.GapMM, 0);
        EXPECT_TRUE(caption.RetailPaths->empty());
    }
    // No budget at all may be made when there is nothing to lay out.
    EXPECT_EQ(budgetsMade, 0);
}

// The rows take each limit in turn: 8 pt gives 8 + 3 = 11, 4 pt would give 7 and is raised to 9,
// and 30 pt would give 33 but is cut to 25.51. A requested 0.5 pt counts as 1.
TEST_F(BarcodeCaption, FixedSizeBandAndGapFollowTheFrameHeight)
{
    struct Row {
        double heightMM;
        double fontSizePt;
        double bandPt;
        double gapPt;
    };
    // 20 mm is 56.69 pt: the band is at most 25.51 pt and the gap 2 pt; 10 mm gives a 1.42 pt gap.
    const Row rows[] = {
        {20, 8, 11, 2},
        {20, 4, 9, 2},
        {20, 0.5, 9, 2},
        {20, 30, 0.45 * 20 * PointsPerMM, 2},
        {10, 8, 11, 0.05 * 10 * PointsPerMM},
        {5, 8, 0.45 * 5 * PointsPerMM, 0.05 * 5 * PointsPerMM},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.heightMM) + " mm, " + std::to_string(row.fontSizePt) + " pt");
        // showHumanReadable is absent: captions are shown by default.
        const Json element = BarcodeElement("code128", "ABC", 40, row.heightMM, row.fontSizePt);
        const auto caption = Caption(element, Encode("code128", "ABC"));
        EXPECT_EQ(caption.FontSize, std::max(1.0, row.fontSizePt));
        EXPECT_NEAR(caption.HeightMM, row.bandPt / PointsPerMM, 1e-12);
        EXPECT_NEAR(caption.GapMM, row.gapPt / PointsPerMM, 1e-12);
        EXPECT_TRUE(caption.RetailPaths->empty());
    }
    // Pins the 2 pt gap as a plain number, 2 / 2.8346 = 0.7056 mm, independent of the formula in
    // the rows.
    EXPECT_NEAR(Caption(BarcodeElement("code128", "ABC", 40, 20), Encode("code128", "ABC")).GapMM, 0.7056, 1e-4);
}

TEST_F(BarcodeCaption, AutomaticSizeIsTheLargestFittingSizeInHundredths)
{
    struct Row {
        std::string value;
        double widthMM;
        double heightMM;
    };
    const Row rows[] = {
        {"ABC", 100, 20},         // the size limit of 12 decides
        {"ABCDEFGHIJKLMN", 20, 20}, // the width decides
        {"ABC", 100, 6},          // the band decides: cap 7.65 pt, at most 4.65 pt
        {"ABC", 100, 2},          // cap 2.55 pt leaves only size 1
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value + " " + std::to_string(row.widthMM) + " x " + std::to_string(row.heightMM));
        Json element = BarcodeElement("code128", row.value, row.widthMM, row.heightMM);
        element["barcodeCaptionFontAuto"] = true;
        const auto caption = Caption(element, Encode("code128", row.value));
        const double width = row.widthMM * PointsPerMM;
        // The band for the largest size, 12 + 3 = 15 pt, or less in a low frame.
        const double cap = std::min(15.0, 0.45 * row.heightMM * PointsPerMM);
        // Takes the 3 pt allowance off again. For a 2 mm frame 2.55 - 3 is negative, so the lower
        // limit of 1 applies.
        const double largest = std::max(1.0, std::min(12.0, cap - 3));
        const double size = caption.FontSize;
        EXPECT_GE(size, 1);
        EXPECT_LE(size, largest);
        EXPECT_DOUBLE_EQ(std::round(size * 100) / 100, size) << "at most two decimals";
        EXPECT_TRUE(Fits(row.value, size, element, width, cap));
        // At the upper limit a larger size might still fit the text, so the next hundredth is only
        // tried below it.
        if (size + 0.01 < largest) {
            EXPECT_FALSE(Fits(row.value, size + 0.01, element, width, cap)) << "the largest size that fits";
        }
        const double band = std::min(std::max(9.0, size + 3), 0.45 * row.heightMM * PointsPerMM);
        EXPECT_NEAR(caption.HeightMM, band / PointsPerMM, 1e-12);
    }
}

// Sixteen letters have 1 mm, about 2.8 pt, to fit in. The search ends at the lower limit and still
// gives a usable size instead of failing.
TEST_F(BarcodeCaption, AutomaticSizeIsOneWhenEvenOneDoesNotFitTheWidth)
{
    Json element = BarcodeElement("code128", "ABCDEFGHIJKLMNOP", 1, 20);
    element["barcodeCaptionFontAuto"] = true;
    EXPECT_EQ(Caption(element, Encode("code128", "ABCDEFGHIJKLMNOP")).FontSize, 1);
}

// The record and the element carry texts of very different length, so the size that comes out
// tells which of them was measured.
TEST_F(BarcodeCaption, SymbolTextKindsCaptionTheEncodedTextOthersTheValue)
{
    // Interleaved 2 of 5 pads "1234567" to the even "01234567", which the caption shows.
    const auto padded = Encode("interleaved2of5", "1234567");
    ASSERT_EQ(padded.Caption(), "01234567");
    // If the short value "1" were measured, a larger size would fit and the check one hundredth
    // higher would fail.
    Json symbolText = BarcodeElement("interleaved2of5", "1", 12, 20);
    symbolText["barcodeCaptionFontAuto"] = true;
    const double fromSymbol = Caption(symbolText, padded).FontSize;
    EXPECT_TRUE(Fits("01234567", fromSymbol, symbolText, 12 * PointsPerMM, 15));
    EXPECT_FALSE(Fits("01234567", fromSymbol + 0.01, symbolText, 12 * PointsPerMM, 15));
    symbolText.erase("barcodeValue");
    EXPECT_EQ(Caption(symbolText, padded).FontSize, fromSymbol) << "the value is not read";

    // Code 128 shows the element's value, whatever text the record carries.
    Json valueText = BarcodeElement("code128", "0123456789012345", 12, 20);
    valueText["barcodeCaptionFontAuto"] = true;
    const double fromValue = Caption(valueText, Encode("code128", "1")).FontSize;
    EXPECT_TRUE(Fits("0123456789012345", fromValue, valueText, 12 * PointsPerMM, 15));
    EXPECT_FALSE(Fits("0123456789012345", fromValue + 0.01, valueText, 12 * PointsPerMM, 15));
    valueText.erase("barcodeValue");
    // The record's text does not stand in for a missing value here, unlike with Interleaved 2 of
    // 5.
    EXPECT_EQ(CodeAndFieldOf([&] { Caption(valueText, Encode("code128", "1")); }), "MISSING_STRING|barcodeValue");
}

TEST_F(BarcodeCaption, ElementReadFailuresPassThrough)
{
    Json element = BarcodeElement("code128", "ABC");
    element.erase("kind");
    EXPECT_EQ(CodeAndFieldOf([&] { Caption(element, Encode("code128", "ABC")); }), "MISSING_STRING|kind");
    // Built anew, so that the wrong type of fontSizePt is the only error left to report.
    element = BarcodeElement("code128", "ABC");
    element["fontSizePt"] = "large";
    EXPECT_EQ(CodeAndFieldOf([&] { Caption(element, Encode("code128", "ABC")); }), "INVALID_NUMBER|fontSizePt");
}

}
