// Encoding a barcode element and laying its symbol and caption out in the frame.
#include "barcode/BarcodeRules.h"

#include "BarcodeLayoutFakes.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using Orvane::Barcode::BarcodeRules;
using Orvane::Barcode::CaptionMetrics;
using Orvane::Core::Json;
using Tamsel::BarcodeMetrics;

// Absolute margin in each field's own unit. Expected values are worked out in floating point, such
// as 113 * 0.33 / 2, so exact comparison could fail on rounding alone.
constexpr double Tolerance = 1e-9;
// 113 modules of EAN-13 with its quiet zones at the reference module.
constexpr double Ean13WidthMM = 113 * 0.33;

// The value "1" is no valid EAN-13, which does not matter here: these elements go to Metrics
// together with a record made separately, so the value is never encoded. The outer optional
// separates a key that is absent (argument omitted) from one present with JSON null
// (Json(nullptr)); the "null offset" row needs the second.
Json Element(const std::string& kind, double width, double height, const std::optional<Json>& offset = std::nullopt)
{
    Json element = {{"kind", kind}, {"barcodeValue", "1"}, {"widthMM", width}, {"heightMM", height}};
    if (offset) {
        element["barcodeBottomOffsetMM"] = *offset;
    }
    return element;
}

// Uses EXPECT rather than ASSERT, so one wrong row reports all its differing fields at once. A NaN
// in the result fails as well, because EXPECT_NEAR does not accept it.
void ExpectLayout(const BarcodeMetrics& actual, const BarcodeMetrics::Fields& expected)
{
    EXPECT_NEAR(actual.Module(), expected.Module, Tolerance);
    EXPECT_NEAR(actual.BarHeight(), expected.BarHeight, Tolerance);
    EXPECT_NEAR(actual.CaptionHeight(), expected.CaptionHeight, Tolerance);
    EXPECT_NEAR(actual.CaptionGap(), expected.CaptionGap, Tolerance);
    EXPECT_NEAR(actual.Offset(), expected.Offset, Tolerance);
    EXPECT_NEAR(actual.OriginX(), expected.OriginX, Tolerance);
    EXPECT_NEAR(actual.OriginY(), expected.OriginY, Tolerance);
    EXPECT_NEAR(actual.ScaleX(), expected.ScaleX, Tolerance);
    EXPECT_NEAR(actual.ScaleY(), expected.ScaleY, Tolerance);
    EXPECT_NEAR(actual.Width(), expected.Width, Tolerance);
    EXPECT_NEAR(actual.Height(), expected.Height, Tolerance);
}

struct LayoutCase {
    const char* name;
    Json element;
    // Size of the symbol in vector units, two to a module: 226 units are the 113 modules of
    // EAN-13. Hence each expected Module is twice its ScaleX, for example 0.33 and 0.165.
    float engineWidth;
    float engineHeight;
    CaptionMetrics caption;
    BarcodeMetrics::Fields expected;
};

// Three ways of fitting are told apart. Retail kinds scale bars, caption and gap together by the
// tighter of width and height. Matrix kinds scale the symbol evenly but keep the caption at its
// measured size. Linear kinds stretch each axis on its own to fill what the offset and caption
// leave.
TEST(BarcodeRulesTest, MetricsPlaceTheSymbolByKindClass)
{
    // The arguments are font size, caption height and gap. At reference size the retail block is
    // 22.85 + 2.5 + 0.5 = 25.85 mm high. A frame of 12.925 mm halves everything, so the caption
    // comes out as 1.25 and the gap as 0.25.
    const CaptionMetrics retailCaption(8, 2.5, 0.5);
    // With no caption the ean8 row still reserves 5 * 0.33 = 1.65 mm: 18.23 + 1.65 = 19.88 mm at
    // reference size. Width allows a factor of 2 and height 50 / 19.88, about 2.5, so width
    // decides and the block takes 39.76 mm.
    const CaptionMetrics noCaption(8, 0, 0);
    // Not scaled with the symbol: a 20 mm frame loses exactly 3 + 1 mm to it, which leaves 16 mm
    // for the bars.
    const CaptionMetrics linearCaption(12, 3, 1);
    // OriginY treats the offset differently by class. The first retail row centres the block in
    // the 38 mm left by the offset and does not add the offset, giving 6.075. The matrix and
    // linear rows with an offset of 2 start at 2. For code128, 176 units are 88 modules, so 44 mm
    // gives a module of 0.5, ScaleX 44 / 176 = 0.25 and ScaleY 16 / 100 = 0.16.
    const LayoutCase cases[] = {
        // Natural width, room to spare in height: 100 %, the surplus split above and below the
        // block (bars 22.85 + band 3), the offset kept free under it.
        {"retail at 100 %", Element("ean13", Ean13WidthMM, 40, 2), 226, 148.485F, retailCaption,
            {.Module = 0.33, .BarHeight = 22.85, .CaptionHeight = 2.5, .CaptionGap = 0.5, .Offset = 2,
                .OriginX = 0, .OriginY = (38 - 25.85) / 2, .ScaleX = 0.165, .ScaleY = 0.165, .Width = Ean13WidthMM,
                .Height = 22.85}},
        {"retail limited by height", Element("ean13", 60, 25.85 / 2), 226, 148.485F, retailCaption,
            {.Module = 0.165, .BarHeight = 11.425, .CaptionHeight = 1.25, .CaptionGap = 0.25, .Offset = 0,
                .OriginX = (60 - Ean13WidthMM / 2) / 2, .OriginY = 0, .ScaleX = 0.0825, .ScaleY = 0.0825,
                .Width = Ean13WidthMM / 2, .Height = 11.425}},
        {"retail limited by width, isbn as ean13", Element("isbn", Ean13WidthMM * 0.8, 50, 4), 226, 148.485F,
            retailCaption,
            {.Module = 0.264, .BarHeight = 18.28, .CaptionHeight = 2, .CaptionGap = 0.4, .Offset = 4, .OriginX = 0,
                .OriginY = (46 - 25.85 * 0.8) / 2, .ScaleX = 0.132, .ScaleY = 0.132, .Width = Ean13WidthMM * 0.8,
                .Height = 18.28}},
        // A caption under 1.65 mm still reserves the five reference modules.
        {"retail small caption", Element("ean8", 81 * 0.33 * 2, 50), 162, 120.485F, noCaption,
            {.Module = 0.66, .BarHeight = 36.46, .CaptionHeight = 0, .CaptionGap = 0, .Offset = 0, .OriginX = 0,
                .OriginY = (50 - 19.88 * 2) / 2, .ScaleX = 0.33, .ScaleY = 0.33, .Width = 81 * 0.33 * 2,
                .Height = 36.46}},
        {"matrix in a wide frame", Element("qr", 100, 30), 58, 58, noCaption,
            {.Module = 60.0 / 58, .BarHeight = 30, .CaptionHeight = 0, .CaptionGap = 0, .Offset = 0, .OriginX = 35,
                .OriginY = 0, .ScaleX = 30.0 / 58, .ScaleY = 30.0 / 58, .Width = 30, .Height = 30}},
        // 20 - offset 2 - caption 3 - gap 1 leaves 14 mm for the modules, below the offset.
        {"matrix under an offset and over a caption", Element("dataMatrix", 40, 20, 2), 50, 50, linearCaption,
            {.Module = 0.56, .BarHeight = 14, .CaptionHeight = 3, .CaptionGap = 1, .Offset = 2, .OriginX = 13,
                .OriginY = 2, .ScaleX = 0.28, .ScaleY = 0.28, .Width = 14, .Height = 14}},
        {"matrix limited by width", Element("pdf417", 50, 30), 214, 38, noCaption,
            {.Module = 100.0 / 214, .BarHeight = 38 * 50.0 / 214, .CaptionHeight = 0, .CaptionGap = 0, .Offset = 0,
                .OriginX = 0, .OriginY = (30 - 38 * 50.0 / 214) / 2, .ScaleX = 50.0 / 214, .ScaleY = 50.0 / 214,
                .Width = 50, .Height = 38 * 50.0 / 214}},
        // The module follows the frame, not barcodeBarWidthMM; a negative offset counts as 0.
        {"linear stretched", [] {
             Json element = Element("code128", 44, 20, -3);
             // Were this key used, the symbol would be 88 * 0.33 = 29.04 mm wide; the row expects
             // the full 44.
             element["barcodeBarWidthMM"] = 0.33;
             return element;
         }(), 176, 100, linearCaption,
            {.Module = 0.5, .BarHeight = 16, .CaptionHeight = 3, .CaptionGap = 1, .Offset = 0, .OriginX = 0,
                .OriginY = 0, .ScaleX = 0.25, .ScaleY = 0.16, .Width = 44, .Height = 16}},
        {"linear under an offset", Element("code128", 44, 20, 2), 176, 100, linearCaption,
            {.Module = 0.5, .BarHeight = 14, .CaptionHeight = 3, .CaptionGap = 1, .Offset = 2, .OriginX = 0,
                .OriginY = 2, .ScaleX = 0.25, .ScaleY = 0.14, .Width = 44, .Height = 14}},
        {"null offset", Element("code39", 24.6, 10, Json(nullptr)), 246, 100, noCaption,
            {.Module = 0.2, .BarHeight = 10, .CaptionHeight = 0, .CaptionGap = 0, .Offset = 0, .OriginX = 0,
                .OriginY = 0, .ScaleX = 0.1, .ScaleY = 0.1, .Width = 24.6, .Height = 10}},
    };
    for (const LayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The record takes its kind from the element, so the two inputs of Metrics cannot disagree
        // about the class of symbol.
        const auto record = BarcodeLayoutFakes::Record(row.element["kind"], row.engineWidth, row.engineHeight);
        ExpectLayout(BarcodeRules::Metrics(row.element, record, row.caption), row.expected);
    }
}

// Each row leaves no usable size in one direction, and Metrics must throw instead of returning a
// zero, negative or infinite scale.
TEST(BarcodeRulesTest, MetricsRefuseAFrameWithoutRoom)
{
    // NaN compares false with everything, so a check written as "room <= 0" would let it through.
    // The last row holds Metrics to a check that refuses NaN too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        Json element;
        float engineWidth;
        float engineHeight;
        CaptionMetrics caption;
    };
    // Exactly zero room is refused, not just negative room: upca has 3 - 3 = 0 left, while the qr
    // row has 3 - 3 - 1 = -1. The aztec row and the last code128 row have frames with room but an
    // engine size of 0, which would otherwise be a divisor.
    const Row rows[] = {
        // 2 + 3 + 1: nothing left for the bars.
        {"linear height of offset and caption", Element("code128", 44, 6, 2), 176, 100, CaptionMetrics(12, 3, 1)},
        {"linear zero width", Element("code128", 0, 20), 176, 100, CaptionMetrics(12, 3, 1)},
        {"linear negative width", Element("code128", -5, 20), 176, 100, CaptionMetrics(12, 3, 1)},
        {"retail zero width", Element("ean13", 0, 30), 226, 148, CaptionMetrics(8, 2.5, 0.5)},
        {"retail height of the offset", Element("upca", 40, 3, 3), 226, 148, CaptionMetrics(8, 2.5, 0.5)},
        {"matrix below its caption", Element("qr", 40, 3), 58, 58, CaptionMetrics(12, 3, 1)},
        {"matrix of no width", Element("aztec", 40, 40), 0, 38, CaptionMetrics(12, 0, 0)},
        {"linear of no height", Element("code128", 40, 40), 176, 0, CaptionMetrics(12, 0, 0)},
        {"matrix with an unmeasured caption", Element("qr", 40, 40), 58, 58, CaptionMetrics(12, nan, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string kind = row.element["kind"];
        try {
            BarcodeRules::Metrics(row.element, BarcodeLayoutFakes::Record(kind, row.engineWidth, row.engineHeight),
                row.caption);
            // Reached only when Metrics returns. The failure is recorded and the loop goes on, so
            // the remaining rows are still checked.
            ADD_FAILURE() << "no error";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "BARCODE_NONFIT");
            // For this code Field() holds the barcode kind, not the name of an element key as in
            // the strict reading test below.
            EXPECT_EQ(error.Field(), kind);
            // The refusal comes from the layout arithmetic, so there is no status of the encoding
            // library to pass on.
            EXPECT_FALSE(error.EncoderStatus().has_value());
        }
    }
}

TEST(BarcodeRulesTest, MetricsReadTheElementStrictly)
{
    // Record and caption are valid and shared by the three checks, so an error can come only from
    // the element.
    const auto record = BarcodeLayoutFakes::Record("code128", 176, 100);
    const CaptionMetrics caption(12, 0, 0);
    // Joins code and field so that one comparison checks both. An element that is accepted yields
    // "no error", which matches none of the expected strings.
    const auto codeOf = [&](const Json& element) {
        try {
            BarcodeRules::Metrics(element, record, caption);
        } catch (const Tamsel::TamselError& error) {
            return error.Code() + " " + error.Field();
        }
        return std::string("no error");
    };
    Json element = Element("code128", 44, 20);
    element.erase("kind");
    EXPECT_EQ(codeOf(element), "MISSING_STRING kind");
    // Built afresh because "kind" was erased above; otherwise the missing kind could be reported
    // instead of the missing width.
    element = Element("code128", 44, 20);
    element.erase("widthMM");
    EXPECT_EQ(codeOf(element), "INVALID_NUMBER widthMM");
    // The offset is optional but not loosely typed: the string "2" is refused, while null counts
    // as 0 in the layout table.
    EXPECT_EQ(codeOf(Element("code128", 44, 20, "2")), "INVALID_NUMBER barcodeBottomOffsetMM");
}

// The size is reported whether or not a caption is shown; height and gap are 0 unless
// showHumanReadable is true. So "caption off" expects size 30 with no space reserved.
TEST(BarcodeRulesTest, CaptionSizes)
{
    struct Row {
        const char* name;
        Json element;
        double size;
        // Worked for three rows: size 12 gives 15 * 25.4 / 72 = 5.29 mm; the automatic size 7.8
        // gives 10.8 * 25.4 / 72 = 3.81 mm; size 5 would give 2.82 mm and is raised to 3.175.
        double customHeight;
        double customGap;
    };
    // (size + 3) / (72 / 25.4) with the 3.175 mm floor; the gap is 2 pt.
    const Row rows[] = {
        {"defaults", Json::object(), 12, 0, 0},
        {"font size without caption", {{"fontSizePt", 20}}, 20, 0, 0},
        {"default size with caption", {{"showHumanReadable", true}, {"fontSizePt", nullptr}}, 12,
            15 * 25.4 / 72, 0.7055555555555555},
        {"automatic size wins", {{"showHumanReadable", true}, {"barcodeCaptionFontAuto", true}, {"fontSizePt", 20}},
            7.8, 10.8 * 25.4 / 72, 0.7055555555555555},
        {"small font takes the floor", {{"showHumanReadable", true}, {"fontSizePt", 5}}, 5, 3.175,
            0.7055555555555555},
        {"caption off", {{"showHumanReadable", false}, {"fontSizePt", 30}}, 30, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(BarcodeRules::CaptionSize(row.element), row.size);
        // Compared with a margin because the expected heights multiply first and divide last, an
        // order in which the last bits may differ from the tested formula.
        EXPECT_NEAR(BarcodeRules::CustomCaptionHeight(row.element), row.customHeight, Tolerance);
        EXPECT_DOUBLE_EQ(BarcodeRules::CustomCaptionGap(row.element), row.customGap);
    }
}

TEST(BarcodeRulesTest, EncodeUsesTheElementsModuleWithoutFitCheck)
{
    // The symbol needs 37.29 mm and the element offers 1 mm, so the Encode calls below succeed
    // only as long as Encode leaves fitting to Metrics.
    Json element = {{"kind", "ean13"}, {"barcodeValue", "5901234123457"}, {"widthMM", 1}, {"heightMM", 1}};
    const auto record = BarcodeRules::Encode(element);
    // No barcodeBarWidthMM is set yet, so this is the default module; the same element with the
    // key set to 0.5 follows.
    EXPECT_EQ(record.ModuleMM(), 0.33);
    // The encoded symbol has the 226 units that the layout table assumes for its made-up EAN-13
    // records.
    EXPECT_EQ(record.EngineWidth(), 226);

    element["barcodeBarWidthMM"] = 0.5;
    EXPECT_EQ(BarcodeRules::Encode(element).ModuleMM(), 0.5);

    // The encoder's refusals pass unchanged.
    element["barcodeValue"] = "123";
    EXPECT_THROW(BarcodeRules::Encode(element), Tamsel::TamselError);
    element.erase("barcodeValue");
    // With the key gone the failure is about reading the element, so its code differs from the
    // encoder's and the field names the key.
    try {
        BarcodeRules::Encode(element);
        ADD_FAILURE() << "no error";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "MISSING_STRING");
        EXPECT_EQ(error.Field(), "barcodeValue");
    }
}

// Joins the two steps that are tested apart above: the record made by Encode is what Metrics lays
// out.
TEST(BarcodeRulesTest, RealEan13AtItsNaturalWidthHasTheReferenceModule)
{
    const Json element
        = {{"kind", "ean13"}, {"barcodeValue", "5901234123457"}, {"widthMM", Ean13WidthMM}, {"heightMM", 40}};
    const auto layout = BarcodeRules::Metrics(element, BarcodeRules::Encode(element), CaptionMetrics(8, 2.5, 0.5));
    EXPECT_NEAR(layout.Module(), 0.33, Tolerance);
    EXPECT_NEAR(layout.BarHeight(), 22.85, Tolerance);
    // No offset is set, so the whole 40 mm frame is shared out: (40 - 25.85) / 2 = 7.075 mm.
    EXPECT_NEAR(layout.OriginY(), (40 - 25.85) / 2, Tolerance);
}

}
