// One rendered label as printer commands on a route: the quarter turn of the raster, turned labels
// read back out of the job bytes, and the command language of the profile.
#include "../print/RasterJobTestSupport.h"
#include "../rendering/SceneDrawingTestScenes.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "core/services/TamselError.h"
#include "ZiverPrinterRouteTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Print::MonoRaster;
using RasterJobTestSupport::Text;
using RasterJobTestSupport::TsplBitmap;
using RasterJobTestSupport::ZplGraphic;
using Tamsel::ZiverPrinterRoute;
using namespace ZiverPrinterRouteTestSupport;

constexpr float RoutePointsPerMm = float(72 / 25.4);

// A label 58 mm wide and 40 mm high, black only in its top-left 10 × 5 mm.
std::unique_ptr<Tamsel::Scene> CornerLabel()
{
    using namespace SceneDrawingTestScenes;
    return MakeScene({.WidthPt = 58 * RoutePointsPerMm,
        .HeightPt = 40 * RoutePointsPerMm,
        .Paths = {Fill("corner", RectSvg(0, 0, 10 * RoutePointsPerMm, 5 * RoutePointsPerMm), "#ff000000")},
        .Order = {"corner"}});
}

std::vector<std::string> Rows(const MonoRaster& raster)
{
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < raster.Width(); ++x) {
            row += raster.Black(x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ZiverPrinterRouteCommands, TurnIsAQuarterClockwise)
{
    // 10 × 3, rows across byte boundaries: the left column becomes the top row, read bottom to top.
    const std::vector<std::string> before {
        "#........#",
        "##........",
        "#.#......#",
    };
    std::vector<unsigned char> bits(2 * before.size());
    for (std::size_t y = 0; y < before.size(); ++y) {
        for (std::size_t x = 0; x < before[y].size(); ++x) {
            if (before[y][x] == '#') {
                bits[y * 2 + x / 8] |= static_cast<unsigned char>(0x80U >> (x % 8));
            }
        }
    }
    const MonoRaster turned = ZiverPrinterRoute::Turn(MonoRaster(10, 3, bits));
    EXPECT_EQ(Rows(turned), (std::vector<std::string> {
                                "###", ".#.", "#..", "...", "...", "...", "...", "...", "...", "#.#"}));
    // Four turns give the raster back.
    const MonoRaster back = ZiverPrinterRoute::Turn(ZiverPrinterRoute::Turn(ZiverPrinterRoute::Turn(turned)));
    EXPECT_EQ(Rows(back), before);
    EXPECT_EQ(std::vector<unsigned char>(back.Bits().begin(), back.Bits().end()), bits);
}

TEST(ZiverPrinterRouteCommands, ALabelAcrossTheRollIsDrawnUprightThenTurned)
{
    // 40 mm across the head at 203 dpi: 320 dots; 58 mm along the feed: 464 dots.
    const ZiverPrinterRoute route {"XP-365B", "Xprinter", Profile(40, 58), true};
    const auto label = CornerLabel();
    const std::vector<unsigned char> job = route.Commands(label.get(), true, 3);

    const MonoRaster printed = TsplBitmap(job, 320, false);
    ASSERT_EQ(printed.Height(), 464);
    // The label's top-left corner lands at the top right: 5 mm (40 dots) wide, 10 mm (80 dots) high.
    EXPECT_TRUE(printed.Black(319, 0));
    EXPECT_TRUE(printed.Black(282, 77));
    EXPECT_FALSE(printed.Black(270, 20));
    EXPECT_FALSE(printed.Black(300, 90));
    EXPECT_FALSE(printed.Black(0, 0));
    EXPECT_NE(Text(job).find("SIZE 40 mm,58 mm"), std::string::npos);
    EXPECT_NE(Text(job).find("PRINT 1,3"), std::string::npos);
}

TEST(ZiverPrinterRouteCommands, AnUprightLabelKeepsItsOrientationAndTheSetupFlagIsHonoured)
{
    const ZiverPrinterRoute route {"XP-365B", "Xprinter", Profile(58, 40), false};
    const auto label = CornerLabel();

    const std::vector<unsigned char> withSetup = route.Commands(label.get(), true, 1);
    const std::vector<unsigned char> withoutSetup = route.Commands(label.get(), false, 1);
    EXPECT_NE(Text(withSetup).find("SIZE "), std::string::npos);
    EXPECT_EQ(Text(withoutSetup).find("SIZE "), std::string::npos);
    // 58 mm: 464 dots across.
    const MonoRaster printed = TsplBitmap(withoutSetup, 464, false);
    EXPECT_TRUE(printed.Black(0, 0));
    EXPECT_TRUE(printed.Black(77, 37));
    EXPECT_FALSE(printed.Black(90, 10));
    EXPECT_FALSE(printed.Black(10, 45));
}

TEST(ZiverPrinterRouteCommands, AZplProfileGivesAGraphicFieldWithItsCopies)
{
    const ZiverPrinterRoute route {"ZD220", "Zebra", Profile(40, 58, PrinterLanguage::Zpl), true};
    const auto label = CornerLabel();
    const std::vector<unsigned char> job = route.Commands(label.get(), true, 12);

    EXPECT_NE(Text(job).find("^PQ12"), std::string::npos);
    const MonoRaster printed = ZplGraphic(job, 320);
    EXPECT_TRUE(printed.Black(319, 0));
    EXPECT_FALSE(printed.Black(0, 0));
}

TEST(ZiverPrinterRouteCommands, ALabelOfAnotherSizeIsRefusedByTheRaster)
{
    const ZiverPrinterRoute route {"XP-365B", "Xprinter", Profile(58, 40), true};
    const auto label = CornerLabel();
    // Turned, the route expects a label 40 mm wide and 58 mm high.
    EXPECT_THROW(route.Commands(label.get(), true, 1), Tamsel::TamselError);
}

}
