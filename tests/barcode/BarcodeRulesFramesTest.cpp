// Custom module and bar height of barcode elements kept in step with the frame, through the real encoder.
#include "barcode/BarcodeRules.h"

#include "BarcodeLayoutFakes.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Barcode::BarcodeRules;
using Orvane::Core::Json;
using Orvane::Core::JsonEqual;

constexpr double Tolerance = 1e-9;
// Vector widths of the samples with quiet zones: code128 "123456" 88 modules, qr 29, ean13 113.
constexpr double Code128Modules = 88;
// The smallest QR symbol has 21 modules a side, and a quiet zone of 4 on both sides makes 29.
constexpr double QrModules = 29;
// 95 modules of bars plus quiet zones of 11 and 7.
constexpr double Ean13Modules = 113;
// The caption band 15 pt high of a 12 pt caption, and the 2 pt gap.
constexpr double CaptionBand12 = 15 * 25.4 / 72;
// 2 pt in millimetres: 2 * 25.4 / 72.
constexpr double CaptionGap = 0.7055555555555555;

// Every caption takes 2.5 mm and a 0.5 mm gap, as measured at the current size.
const BarcodeRules::MetricsFunction Metrics = BarcodeLayoutFakes::CaptionBand(2.5, 0.5);

// Sets no custom-size keys, so each test starts with them missing and adds those it needs.
Json Element(const std::string& kind, const std::string& value, double width, double height)
{
    return {{"kind", kind}, {"barcodeValue", value}, {"widthMM", width}, {"heightMM", height}};
}

// Works on its own copy, so the element passed in stays without the flag.
Json Custom(Json element)
{
    element["barcodeUseCustomSize"] = true;
    return element;
}

// Returns the keys in the order the object iterates them, which lets a test check where new keys
// were added.
std::vector<std::string> Keys(const Json& element)
{
    std::vector<std::string> keys;
    for (const auto& item : element.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST(BarcodeRulesFramesTest, EveryOperationNeedsAMetricsFunction)
{
    Json element = Element("code128", "123456", 44, 20);
    // Runs one operation and demands an invalid_argument whose text is exactly the name of the
    // parameter.
    const auto expectArgument = [](auto operation) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "metrics");
        }
    };
    expectArgument([&] { BarcodeRules::SynchronizeCustom(element, true, nullptr); });
    // Custom size is not switched on in this element, and without it CustomFrame does nothing. The
    // error must still come, so the function argument is checked before the flag.
    expectArgument([&] { BarcodeRules::CustomFrame(element, nullptr); });
    expectArgument([&] { BarcodeRules::MetricsToFrame(element, nullptr); });
    EXPECT_TRUE(JsonEqual(element, Element("code128", "123456", 44, 20)));
}

TEST(BarcodeRulesFramesTest, SwitchingCustomSizeOnTakesWhatTheFrameShows)
{
    Json element = Element("code128", "123456", 44, 20);
    BarcodeRules::SynchronizeCustom(element, true, Metrics);
    EXPECT_EQ(element["barcodeUseCustomSize"], Json(true));
    // The frame's 44 mm over 88 modules gives 0.5 mm.
    EXPECT_NEAR(element["barcodeBarWidthMM"].get<double>(), 44 / Code128Modules, Tolerance);
    // The 20 mm frame less the 2.5 mm caption and the 0.5 mm gap leaves 17 mm of bars.
    EXPECT_NEAR(element["barcodeBarHeightMM"].get<double>(), 17, Tolerance);
}

TEST(BarcodeRulesFramesTest, SwitchingCustomSizeOffClearsTheKeysToNull)
{
    Json element = Custom(Element("code128", "123456", 44, 20));
    element["barcodeBarWidthMM"] = 0.4;
    // This key exists before the call and keeps its place, which is why barcodeFitMM comes ahead
    // of barcodeBarHeightMM in the expected order.
    element["barcodeFitMM"] = 0.02;
    BarcodeRules::SynchronizeCustom(element, false, Metrics);

    EXPECT_EQ(element["barcodeUseCustomSize"], Json(false));
    // Keys that were missing are added in this order; all five stay, holding null.
    EXPECT_EQ(Keys(element),
        (std::vector<std::string>{"kind", "barcodeValue", "widthMM", "heightMM", "barcodeUseCustomSize",
            "barcodeBarWidthMM", "barcodeFitMM", "barcodeBarHeightMM", "barcodeSpacing", "barcodeBottomOffsetMM"}));
    for (const char* key :
        {"barcodeBarWidthMM", "barcodeBarHeightMM", "barcodeFitMM", "barcodeSpacing", "barcodeBottomOffsetMM"}) {
        EXPECT_TRUE(element[key].is_null()) << key;
    }
}

TEST(BarcodeRulesFramesTest, FailuresBeforeWritingLeaveTheElementUnchanged)
{
    // Code 128 refuses Cyrillic; a zero-width frame fails the layout.
    for (const Json& original : {Element("code128", "Привет", 44, 20), Element("code128", "123456", 0, 20)}) {
        Json element = original;
        EXPECT_THROW(BarcodeRules::SynchronizeCustom(element, true, Metrics), Tamsel::TamselError);
        // The encoding or layout failed before the flag was written, so not even
        // barcodeUseCustomSize may have appeared.
        EXPECT_TRUE(JsonEqual(element, original));

        // The second round needs the flag, because CustomFrame leaves an element without custom
        // size alone and would not throw.
        element = Custom(original);
        // No bar height is set, so CustomFrame has to take it from the current layout, and that is
        // where the zero-width frame fails.
        element["barcodeBarWidthMM"] = 0.3;
        const Json custom = element;
        EXPECT_THROW(BarcodeRules::CustomFrame(element, Metrics), Tamsel::TamselError);
        EXPECT_TRUE(JsonEqual(element, custom));
    }
}

TEST(BarcodeRulesFramesTest, CustomFrameOfLinearAndMatrixKinds)
{
    struct Row {
        const char* name;
        Json element;
        double width;
        double height;
    };
    Json flooredModule = Custom(Element("code128", "123456", 44, 20));
    // The 0.02 mm module is raised to 25.4 / 480 = 0.0529 mm, which makes the frame 4.66 mm wide.
    // The caption band follows from the 12 pt font and not from the metrics function's 2.5 mm:
    // 5.29 + 10 + 0.71 + 1 gives a height of about 17.0 mm.
    flooredModule.update({{"barcodeBarWidthMM", 0.02}, {"barcodeBarHeightMM", 10}, {"showHumanReadable", true},
        {"fontSizePt", 12}, {"barcodeBottomOffsetMM", 1}});
    // Bar height from the current layout: 20 less the 3 mm caption band of the metrics function.
    Json currentBars = Custom(Element("code128", "123456", 44, 20));
    // The fit is added to the module: 0.3 + 0.05 = 0.35, times 88 gives 30.8 mm. No caption is
    // switched on in the element, so the height is just the 17 mm of bars.
    currentBars.update({{"barcodeBarWidthMM", 0.3}, {"barcodeFitMM", 0.05}});
    Json lowBars = Custom(Element("code39", "ABC123", 44, 20));
    // Bars of 0.01 mm are raised to 0.1 mm, while the 0.2 mm module is above its own floor and
    // stays.
    lowBars.update({{"barcodeBarWidthMM", 0.2}, {"barcodeBarHeightMM", 0.01}});
    Json matrix = Custom(Element("qr", "Ziver Quorin", 30, 40));
    // 0.5 + 0.1 = 0.6 mm times 29 modules gives 17.4 mm for both sides, whatever shape the frame
    // had before.
    matrix.update({{"barcodeBarWidthMM", 0.5}, {"barcodeFitMM", 0.1}, {"showHumanReadable", true}});
    const Row rows[] = {
        {"linear module under one dot at 480 dpi", flooredModule, Code128Modules * 0.05291666666666666,
            CaptionBand12 + 10 + CaptionGap + 1},
        {"linear bars from the layout, module with fit", currentBars, Code128Modules * 0.35, 17},
        {"linear bars floored", lowBars, 123 * 0.2, 0.1},
        {"square matrix ignores caption and bars", matrix, QrModules * 0.6, QrModules * 0.6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json element = row.element;
        BarcodeRules::CustomFrame(element, Metrics);
        EXPECT_NEAR(element["widthMM"].get<double>(), row.width, Tolerance);
        EXPECT_NEAR(element["heightMM"].get<double>(), row.height, Tolerance);
        // The custom keys stay as typed for these kinds.
        Json frameless = element;
        Json original = row.element;
        // Without the frame's two keys both objects must match, which proves that CustomFrame
        // wrote nothing else.
        for (Json* node : {&frameless, &original}) {
            node->erase("widthMM");
            node->erase("heightMM");
        }
        EXPECT_TRUE(JsonEqual(frameless, original));
    }
}

TEST(BarcodeRulesFramesTest, CustomFrameOfRetailKindsTakesTheMagnificationReached)
{
    // In the row "height limits" the bars ask for 11.425 / 22.85 = 50 % and the module for 0.33 /
    // 0.33 = 100 %. At 50 % the module is 0.165, the width 113 * 0.165 = 18.645 mm and the height
    // 25.85 * 0.5 + 1 = 13.925 mm. The key gets 0.165 - 0.03 = 0.135, so adding the fit again
    // gives the module reached.
    struct Row {
        const char* name;
        Json custom;
        double width;
        double height;
        double module;
        double bar;
    };
    // Bands at 100 %: bars 22.85, caption 2.5 + 0.5; the frame adds the 1 mm offset.
    const Row rows[] = {
        {"100 %", {{"barcodeBarWidthMM", 0.33}, {"barcodeBarHeightMM", 22.85}}, Ean13Modules * 0.33, 26.85, 0.33,
            22.85},
        // Height asks for 50 % while the module with its fit asks for 100 %: the smaller wins and the
        // module written back is net of the fit.
        {"height limits", {{"barcodeBarWidthMM", 0.3}, {"barcodeFitMM", 0.03}, {"barcodeBarHeightMM", 11.425}},
            Ean13Modules * 0.33 * 0.5, 25.85 * 0.5 + 1, 0.165 - 0.03, 11.425},
        {"bar height follows the module", {{"barcodeBarWidthMM", 0.264}}, Ean13Modules * 0.264, 25.85 * 0.8 + 1,
            0.264, 22.85 * 0.8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json element = Custom(Element("ean13", "5901234123457", 50, 40));
        // The offset is added after scaling, so it stays 1 mm at every magnification.
        element["barcodeBottomOffsetMM"] = 1;
        element.update(row.custom);
        BarcodeRules::CustomFrame(element, Metrics);
        EXPECT_NEAR(element["widthMM"].get<double>(), row.width, Tolerance);
        EXPECT_NEAR(element["heightMM"].get<double>(), row.height, Tolerance);
        // For these kinds the custom keys are rewritten with the values reached, unlike the linear
        // and matrix kinds, where they stay as typed.
        EXPECT_NEAR(element["barcodeBarWidthMM"].get<double>(), row.module, Tolerance);
        EXPECT_NEAR(element["barcodeBarHeightMM"].get<double>(), row.bar, Tolerance);
    }
}

TEST(BarcodeRulesFramesTest, CustomFrameOfRetailKindsNeverGoesEmpty)
{
    Json element = Custom(Element("upca", "123456789012", 50, 40));
    // The module asks for 100 % and the bar height for nothing. The smaller request wins, so
    // without a floor on the bars the frame would shrink to zero.
    element.update({{"barcodeBarWidthMM", 0.33}, {"barcodeBarHeightMM", 0}});
    BarcodeRules::CustomFrame(element, Metrics);
    // 0.1 mm of bars: a tiny frame, but one that still lays out.
    const double magnification = 0.1 / 22.85;
    // The magnification is about 0.0044, so the 37.29 mm full width becomes roughly 0.16 mm.
    EXPECT_NEAR(element["widthMM"].get<double>(), 113 * 0.33 * magnification, Tolerance);
    EXPECT_NEAR(element["barcodeBarHeightMM"].get<double>(), 0.1, Tolerance);
}

TEST(BarcodeRulesFramesTest, CustomFrameNeedsCustomSize)
{
    const Json original = Element("code128", "123456", 44, 20);
    Json element = original;
    BarcodeRules::CustomFrame(element, Metrics);
    // A flag set to false must act like a missing one. The key is erased afterwards so the whole
    // element can be compared with the original.
    element["barcodeUseCustomSize"] = false;
    BarcodeRules::CustomFrame(element, Metrics);
    element.erase("barcodeUseCustomSize");
    EXPECT_TRUE(JsonEqual(element, original));
}

TEST(BarcodeRulesFramesTest, MetricsToFrameOfLinearAndMatrixKinds)
{
    struct Row {
        const char* name;
        Json element;
        double module;
        double bar;
    };
    Json captioned = Custom(Element("code128", "123456", 44, 20));
    // The reverse of CustomFrame: 44 / 88 = 0.5 mm less the 0.1 mm fit is 0.4, and the bars get 20
    // - 5.29 - 0.71 - 1, about 13.0 mm.
    captioned.update({{"showHumanReadable", true}, {"fontSizePt", 12}, {"barcodeBottomOffsetMM", 1},
        {"barcodeFitMM", 0.1}});
    Json fitTooLarge = Custom(Element("code128", "123456", 44, 20));
    // 0.5 - 0.6 would be negative, so the module written is held at 0.01 mm.
    fitTooLarge["barcodeFitMM"] = 0.6;
    Json lowFrame = Custom(Element("code128", "123456", 44, 5));
    // The expected bar height is the 0.1 mm floor.
    lowFrame.update({{"showHumanReadable", true}, {"barcodeBottomOffsetMM", -2}});
    const Row rows[] = {
        {"caption, offset and fit", captioned, 0.5 - 0.1, 20 - CaptionBand12 - CaptionGap - 1},
        {"fit larger than the module", fitTooLarge, 0.01, 20},
        {"bars floored", lowFrame, 0.5, 0.1},
        {"matrix", Custom(Element("qr", "Ziver Quorin", 29, 40)), 1, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json element = row.element;
        BarcodeRules::MetricsToFrame(element, Metrics);
        EXPECT_NEAR(element["barcodeBarWidthMM"].get<double>(), row.module, Tolerance);
        EXPECT_NEAR(element["barcodeBarHeightMM"].get<double>(), row.bar, Tolerance);
        // Here the frame is the input: the module and bar height are written and the width must
        // stay.
        EXPECT_EQ(element["widthMM"], row.element["widthMM"]);
    }
}

TEST(BarcodeRulesFramesTest, MetricsToFrameOfRetailKindsAsksTheMetricsFunction)
{
    Json element = Custom(Element("ean8", "12345670", 30, 25));
    element["barcodeFitMM"] = 0.05;
    // Ignores its arguments and returns figures unrelated to the 30 by 25 mm frame, so finding
    // them in the element proves they came from this function. The module is still reduced by the
    // fit: 0.5 - 0.05 = 0.45.
    const BarcodeRules::MetricsFunction fixed = [](const Json&, const Tamsel::BarcodeRecord&) {
        return Tamsel::BarcodeMetrics({.Module = 0.5, .BarHeight = 7});
    };
    BarcodeRules::MetricsToFrame(element, fixed);
    EXPECT_NEAR(element["barcodeBarWidthMM"].get<double>(), 0.45, Tolerance);
    EXPECT_EQ(element["barcodeBarHeightMM"], Json(7.0));
}

TEST(BarcodeRulesFramesTest, MetricsToFrameLeavesOtherElementsAlone)
{
    Json missingValue = Custom(Element("code128", "", 44, 20));
    // Removes the key altogether; an empty string would be a different case.
    missingValue.erase("barcodeValue");
    const Json originals[] = {
        Custom(Element("code128", "Привет", 44, 20)),
        missingValue,
        Custom(Element("ean13", "123", 44, 20)),
        Element("code128", "123456", 44, 20),
        Custom(Element("text", "123456", 44, 20)),
        Custom(Element("Code128", "123456", 44, 20)),
        Custom(Element("opc", "123456", 44, 20)),
    };
    for (const Json& original : originals) {
        SCOPED_TRACE(original.dump());
        Json element = original;
        // Content that can't be encoded makes CustomFrame throw, but MetricsToFrame must return
        // quietly. The other elements lack the custom flag or have a kind that is not an encodable
        // barcode, and kinds are matched with their exact case.
        EXPECT_NO_THROW(BarcodeRules::MetricsToFrame(element, Metrics));
        EXPECT_TRUE(JsonEqual(element, original));
    }
}

}
