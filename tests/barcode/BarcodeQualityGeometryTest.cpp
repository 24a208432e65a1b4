// The geometry and tolerances the barcode checks share: frames, bars, protected zones, the paper
// test, the tolerant comparisons and the retail range at its limits.
#include "barcode/BarcodeRules.h"

#include "BarcodeQualityFixtures.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace BarcodeQualityFixtures;
using Tamsel::BarcodePoint;

void ExpectPolygon(const BarcodeRules::Polygon& actual, const std::vector<BarcodePoint>& expected)
{
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        EXPECT_NEAR(actual[i].X(), expected[i].X(), 1e-9);
        EXPECT_NEAR(actual[i].Y(), expected[i].Y(), 1e-9);
    }
}

Tamsel::BarcodeRecord Record(const std::string& kind, float engineWidth, float engineHeight,
    std::vector<Tamsel::VectorRect> rects)
{
    Tamsel::BarcodeRecord::Fields fields;
    fields.Kind = kind;
    fields.EngineWidth = engineWidth;
    fields.EngineHeight = engineHeight;
    fields.Rects = std::make_shared<const std::vector<Tamsel::VectorRect>>(std::move(rects));
    return Tamsel::BarcodeRecord(fields);
}

Json Frame(const std::string& kind, double x, double y, double width, double height, double rotation = 0)
{
    return Json{{"kind", kind}, {"barcodeValue", "1"}, {"xMM", x}, {"yMM", y}, {"widthMM", width},
        {"heightMM", height}, {"rotation", rotation}};
}

TEST(BarcodeQualityGeometryTest, FramesTurnClockwiseAboutTheirCentre)
{
    ExpectPolygon(BarcodeRules::FramePolygon(Frame("qr", 10, 20, 40, 10)), {{10, 20}, {50, 20}, {50, 30}, {10, 30}});
    // The top-left corner of a frame turned by 90 degrees lands top right.
    ExpectPolygon(
        BarcodeRules::FramePolygon(Frame("qr", 10, 20, 40, 10, 90)), {{35, 5}, {35, 45}, {25, 45}, {25, 5}});
}

TEST(BarcodeQualityGeometryTest, BarsAndProtectedZonesByKindClass)
{
    // Two bars at vector units 20 and 150 of a 176 x 100 area in a 29.04 x 20 mm frame: 0.165 mm
    // per unit across, a module of 0.33 mm.
    const std::vector<Tamsel::VectorRect> bars = {Tamsel::VectorRect(20, 0, 2, 100), Tamsel::VectorRect(150, 0, 4, 100)};
    const Json linear = Frame("code128", 5, 5, 29.04, 20);
    const auto linearRecord = Record("code128", 176, 100, bars);
    const auto linearLayout = Layout(linear, linearRecord);
    ExpectPolygon(BarcodeRules::Bars(linear, linearRecord, linearLayout),
        {{8.3, 5}, {30.41, 5}, {30.41, 25}, {8.3, 25}});
    // Ten modules left and right for a linear kind.
    ExpectPolygon(BarcodeRules::Protected(linear, linearRecord, linearLayout),
        {{5, 5}, {33.71, 5}, {33.71, 25}, {5, 25}});

    // Four modules on every side of a QR symbol: 40 units square in a 20 mm frame, module 1 mm.
    const Json qr = Frame("qr", 0, 0, 20, 20);
    const auto qrRecord = Record("qr", 40, 40, {Tamsel::VectorRect(8, 8, 24, 24)});
    ExpectPolygon(BarcodeRules::Protected(qr, qrRecord, Layout(qr, qrRecord)), {{0, 0}, {20, 0}, {20, 20}, {0, 20}});

    // Retail: the encoder's whole symbol and at least five modules of digit band under the bars.
    const Json ean = Frame("ean13", 0, 0, 113 * 0.33, 30);
    const auto eanRecord = Record("ean13", 226, 148, {Tamsel::VectorRect(22, 0, 2, 140)});
    const auto eanLayout = Layout(ean, eanRecord);
    const double bandTop = eanLayout.OriginY() + eanLayout.Height();
    ExpectPolygon(BarcodeRules::Protected(ean, eanRecord, eanLayout),
        {{0, eanLayout.OriginY()}, {37.29, eanLayout.OriginY()}, {37.29, bandTop + 1.65}, {0, bandTop + 1.65}});
}

TEST(BarcodeQualityGeometryTest, SymbolsWithoutFiniteBoundsAreRefused)
{
    const Json element = Frame("code128", 0, 0, 29.04, 20);
    const auto record = Record("code128", 176, 100, {});
    for (const auto& polygon : {&BarcodeRules::Bars, &BarcodeRules::Protected}) {
        try {
            polygon(element, record, Layout(element, record));
            ADD_FAILURE() << "no error";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "BARCODE_VECTOR");
            EXPECT_EQ(error.Field(), "");
            EXPECT_FALSE(error.EncoderStatus().has_value());
        }
    }
}

TEST(BarcodeQualityGeometryTest, PointsOnThePaper)
{
    struct Row {
        const char* shape;
        double radius, x, y;
        bool onPaper;
    };
    // A 100 x 60 mm label.
    const std::vector<Row> rows = {
        {"rectangle", 0, -0.01, 30, true},
        // The tolerance is a distance, so a corner gets less of it along each axis.
        {"rectangle", 0, -0.007, -0.007, true},
        {"rectangle", 0, -0.01, -0.01, false},
        {"rectangle", 0, -0.02, 30, false},
        {"rectangle", 0, 100.005, 30, true},
        {"rectangle", 0, 50, 60.02, false},
        {"roundedRectangle", 1.5, 0.2, 0.2, false},
        {"roundedRectangle", 1.5, 0.5, 0.5, true},
        {"roundedRectangle", 1.5, 0.2, 30, true},
        {"ellipse", 0, 50, 0, true},
        {"ellipse", 0, 10, 10, false},
        {"circle", 0, 100.005, 30, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.shape) + " " + std::to_string(row.x) + " " + std::to_string(row.y));
        EXPECT_EQ(BarcodeRules::OnPaper(row.shape, row.radius, 100, 60, row.x, row.y), row.onPaper);
    }
}

TEST(BarcodeQualityGeometryTest, BelowForgivesEightUnitsInTheLastPlace)
{
    EXPECT_TRUE(BarcodeRules::Below(1.99, 2, 0));
    EXPECT_FALSE(BarcodeRules::Below(std::nextafter(2.0, 0.0), 2, 0));
    EXPECT_FALSE(BarcodeRules::Below(2, 2, 0));
    EXPECT_FALSE(BarcodeRules::Below(2, 1, 0));
    // The scale widens the tolerance: at 1e9 a unit in the last place is about 1.2e-7.
    EXPECT_FALSE(BarcodeRules::Below(1 - 1e-9, 1, 1e9));
    EXPECT_TRUE(BarcodeRules::Below(1 - 1e-5, 1, 1e9));
    EXPECT_FALSE(BarcodeRules::Below(std::numeric_limits<double>::quiet_NaN(), 1, 0));
}

TEST(BarcodeQualityGeometryTest, FrameStepReachesOnlyForWidthsOnTheHundredthGrid)
{
    const Json onGrid = Frame("code128", 0, 0, 30, 20);
    EXPECT_TRUE(BarcodeRules::FrameStepReaches(onGrid, 0.25, 0.25004));
    EXPECT_FALSE(BarcodeRules::FrameStepReaches(onGrid, 0.25, 0.2502));
    EXPECT_FALSE(BarcodeRules::FrameStepReaches(Frame("code128", 0, 0, 30.003, 20), 0.25, 0.25));
}

TEST(BarcodeQualityGeometryTest, TextsAndCleaning)
{
    EXPECT_EQ(BarcodeRules::EncoderWarningText(3),
        "Некоторые сканеры могут неверно прочитать русские буквы в этой кодировке. Проверьте отпечаток сканером.");
    EXPECT_EQ(BarcodeRules::EncoderWarningText(4), "Код отступает от стандарта: проверьте сканером, читается ли он");
    EXPECT_EQ(BarcodeRules::EncoderWarningText(1), "Код построен с поправками: проверьте сканером, читается ли он");
    EXPECT_EQ(BarcodeRules::Clean("978-0 306-40615-7 – ё"), "9780306406157–ё");
}

TEST(BarcodeQualityGeometryTest, RetailMagnificationAtTheLimitsOfItsRange)
{
    struct Row {
        const char* name;
        double width;
        bool warned;
        double value;
    };
    const std::vector<Row> rows = {
        // A width on the 0.01 mm grid a hair under 80 %: the stored width may have cost it.
        {"79.995 % on the grid", 29.83, false, 0},
        {"79.9 %", 113 * 0.33 * 0.799, true, 0.799},
        {"200.0001 %", 113 * 0.33 * 2.000001, false, 0},
        {"200.001 %", 113 * 0.33 * 2.00001, true, 2.00001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json element = Barcode("b", "ean13", "5901234123457", 5, 2, 0.33, 55);
        element["widthMM"] = row.width;
        std::vector<Tamsel::BarcodeIssue> found;
        for (const auto& issue : Issues(Document({element}), 600)) {
            if (issue.Rule() == Tamsel::BarcodeRuleKind::RetailMagnification) {
                found.push_back(issue);
            }
        }
        ASSERT_EQ(found.size(), row.warned ? 1U : 0U);
        if (row.warned) {
            EXPECT_EQ(found[0].Level(), "warning");
            EXPECT_NEAR(*found[0].PhysicalValue(), row.value, 1e-9);
        }
    }
}

TEST(BarcodeQualityGeometryTest, AModuleAboveTheRetailMinimumAt600DpiIsFine)
{
    EXPECT_TRUE(Issues(Document({Barcode("b", "ean13", "5901234123457", 5, 2, 0.3, 40)}), 600).empty());
}

}
