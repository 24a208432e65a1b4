// Label scenes to printer jobs: tints, the size checks, the crop, and real symbols read back from job bytes.
#include "../rendering/SceneDrawingTestScenes.h"
#include "barcode/Zint.h"
#include "core/services/TamselError.h"
#include "print/jobs/ZiverPrinterJob.h"
#include "RasterJobTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace RasterJobTestSupport;
using LabelJobReading::ReadBack;
using namespace SceneDrawingTestScenes;
using Orvane::Print::MonoRaster;
using Orvane::Print::ZiverPrinterJob;

// Follows label scenes through Tints and Raster to printer jobs and back. Scenes are built in
// points, 72 to the inch, from sizes in millimetres, while the profile's dpi decides the dots.
// Tints picks the fills to be screened, and Raster checks the scene against the profile before
// giving a 1-bit picture. The last test sends real barcodes through both job languages, takes the
// bitmap out of the bytes again and decodes it, so a fault in drawing or in encoding shows up.
constexpr float PointsPerMm = float(72 / 25.4);

// Makes a filled rectangle, 10 × 10 points unless told otherwise, and then overrides its kind and
// stroke. Kind, stroke and colour are what the tint rules look at; an empty optional stands for a
// shape without colour.
Tamsel::ScenePath Shape(std::string kind, std::optional<std::string> color, float strokeWidth = 0,
    float left = 0, float top = 0, float right = 10, float bottom = 10)
{
    Tamsel::ScenePath path = Fill("shape", RectSvg(left, top, right, bottom), std::move(color));
    path.Kind = std::move(kind);
    path.StrokeWidth = strokeWidth;
    return path;
}

std::unique_ptr<Tamsel::Scene> LabelScene(double widthMm, double heightMm, std::vector<Tamsel::ScenePath> paths = {})
{
    // Only the elements named in the drawing order are drawn.
    std::vector<std::string> order;
    // Paths may share an element id, so each id is listed once, where it first appears. This has
    // to happen before the paths are moved into the scene below.
    for (const Tamsel::ScenePath& path : paths) {
        if (std::find(order.begin(), order.end(), path.ElementId) == order.end()) {
            order.push_back(path.ElementId);
        }
    }
    return MakeScene({.WidthPt = widthMm * PointsPerMm,
        .HeightPt = heightMm * PointsPerMm,
        .Paths = std::move(paths),
        .Order = std::move(order)});
}

TEST(RasterJobScene, TintsAreMidToneFillsOverWhite)
{
    // The repeated #ff808080 checks that a tint is listed once, and the expected list keeps the
    // order of first appearance. The six-digit colour must add nothing and raise nothing, and the
    // fully transparent one blends to plain white, which is too light.
    const auto scene = LabelScene(58, 40,
        {Shape("rectangle", "#ff808080"), Shape("oval", "#ff808080"), Shape("ziverFill", "#80000000"),
            Shape("paper", "#fff0f0f0"), Shape("rectangle", "#fffafafa"), Shape("rectangle", "#fff4f4f4"),
            Shape("rectangle", "#fff5f5f5"), Shape("rectangle", "#ff101010"), Shape("rectangle", "#ff0f0f0f"), Shape("rectangle", "#ff123456", 0.5f), Shape("glyph", "#ff404040"),
            Shape("rectangle", std::nullopt), Shape("rectangle", "#ff4040"), Shape("oval", "#00000000")});
    // 128/255 black over white is 255 − 128 = 127; luminances 16 to 244 are tints, both included;
    // colourless, stroked, glyph and too light or dark fills are no tints.
    EXPECT_EQ(ZiverPrinterJob::Tints(*scene),
        (std::vector<std::int32_t> {0x808080, 0x7F7F7F, 0xF0F0F0, 0xF4F4F4, 0x101010}));
    EXPECT_THROW(ZiverPrinterJob::Tints(*LabelScene(58, 40, {Shape("rectangle", "#ff80g080")})), std::invalid_argument);
    // The minus sign keeps the text at its usual length, so only a check of the digits can refuse
    // it; number parsers such as strtol would take "-f" as -15.
    EXPECT_THROW(ZiverPrinterJob::Tints(*LabelScene(58, 40, {Shape("rectangle", "#-f808080")})), std::invalid_argument);
}

TEST(RasterJobScene, MidGreyShapesAreScreenedAndGlyphsThresholded)
{
    // Grey 128 is a tint, screened to half its dots; grey 120 of a glyph is no tint: below the threshold, all black.
    const auto scene = LabelScene(20, 10,
        {Shape("rectangle", "#ff808080", 0, 0, 0, 10 * PointsPerMm, 10 * PointsPerMm),
            Shape("glyph", "#ff787878", 0, 10 * PointsPerMm, 0, 20 * PointsPerMm, 10 * PointsPerMm)});
    // 20 × 10 mm at 203 dpi is 159.84 × 79.92, rounded to 160 × 80 dots, so the glyph begins at
    // dot 80.
    const MonoRaster raster = ZiverPrinterJob::Raster(scene.get(), Label(PrinterLanguage::Tspl, 203, 20, 10));
    ASSERT_EQ(raster.Width(), 160);
    ASSERT_EQ(raster.Height(), 80);
    int screened = 0;
    int thresholded = 0;
    // The eight dots left out on each side keep blended shape edges out of the count. A span of 64
    // holds whole 4 × 4 screen cells, which makes exactly half the dots come out black.
    for (int y = 8; y < 72; ++y) {
        for (int x = 8; x < 72; ++x) {
            screened += raster.Black(x, y) ? 1 : 0;
            thresholded += raster.Black(x + 80, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(screened, 64 * 64 / 2);
    EXPECT_EQ(thresholded, 64 * 64);
    // These two dots fix the position of the screen as well: 8 is a multiple of 4, so (8, 8) is a
    // cell's first dot, which stays white, and its right neighbour prints.
    EXPECT_FALSE(raster.Black(8, 8));
    EXPECT_TRUE(raster.Black(9, 8));
}

TEST(RasterJobScene, SceneAndRasterSizesAgainstTheProfile)
{
    const auto profile = Label(PrinterLanguage::Tspl, 203, 58, 40);
    // Being 0.6 mm off is refused by the size in millimetres, while 58.4 mm below passes that
    // check and fails only on its dots. The scene's temporary owner lives until the full
    // expression ends, so the raw pointer stays valid during the call.
    ExpectError([&] { ZiverPrinterJob::Raster(LabelScene(58.6, 40).get(), profile); }, "PRINTER_PROFILE",
        "ziver size differs from the profile");
    ExpectError([&] { ZiverPrinterJob::Raster(LabelScene(58, 39.4).get(), profile); }, "PRINTER_PROFILE",
        "ziver size differs from the profile");
    // A NaN width must be refused as well, though a test such as "difference greater than the
    // tolerance" is false for it.
    ExpectError([&] { ZiverPrinterJob::Raster(LabelScene(std::nan(""), 40).get(), profile); }, "PRINTER_PROFILE",
        "ziver size differs from the profile");
    // A missing scene is a caller's mistake and gives a standard exception, not a TamselError with
    // a code.
    EXPECT_THROW(ZiverPrinterJob::Raster(nullptr, profile), std::invalid_argument);
    ExpectError([&] { ZiverPrinterJob::Raster(LabelScene(58, 40).get(), Label(PrinterLanguage::Tspl, 100, 58, 40)); },
        "PRINTER_PROFILE", "dpi");

    // 58.3 mm is 466 dots, 2 over the label's 464: cut. 58.4 mm is 467: refused. 57.8 mm (462) is kept.
    const MonoRaster cut = ZiverPrinterJob::Raster(LabelScene(58.3, 40).get(), profile);
    EXPECT_EQ(cut.Width(), 464);
    EXPECT_EQ(cut.Height(), 320);
    ExpectError([&] { ZiverPrinterJob::Raster(LabelScene(58.4, 40).get(), profile); }, "RASTER_CAP",
        "ziver raster larger than the profile");
    // A slightly narrower scene keeps its own width and is not padded to 464 dots.
    EXPECT_EQ(ZiverPrinterJob::Raster(LabelScene(57.8, 40).get(), profile).Width(), 462);
}

TEST(RasterJobScene, SymbolsReadBackFromTheJobBytes)
{
    struct Symbol {
        std::string Kind;
        // The decoder returns all 13 digits of an EAN-13, so the data must include a correct check
        // digit: 4 × 1 + 6 × 3 = 22, and 8 more make 30.
        std::string Data;
        double ModuleMm;
        ZXing::BarcodeFormat Format;
    };
    for (const Symbol& symbol : {Symbol {"ean13", "4600000000008", 0.33, ZXing::BarcodeFormat::EAN13},
             Symbol {"dataMatrix", "Ziver Quorin", 0.5, ZXing::BarcodeFormat::DataMatrix}}) {
        const Tamsel::BarcodeRecord record
            = Orvane::Barcode::Zint::Encode(symbol.Kind, symbol.Data, symbol.ModuleMm, 58, 24, false);
        // One engine unit is drawn as half a module: for 0.33 mm that is about 0.47 points.
        const float unit = float(symbol.ModuleMm) * PointsPerMm / 2;
        // Centred on the label: zxing-cpp looks for matrix symbols from the middle of the picture out.
        const float left = (58 * PointsPerMm - float(record.EngineWidth()) * unit) / 2;
        const float top = (40 * PointsPerMm - float(record.EngineHeight()) * unit) / 2;
        const auto scene = LabelScene(58, 40, BarPaths("code", record.Kind(), *record.Rects(), left, top, unit));
        // A 0.33 mm module is about 2.6 dots at 203 dpi and 3.9 at 300, so bar edges fall between
        // dots and are rounded differently at each resolution.
        for (const std::int32_t dpi : {203, 300}) {
            SCOPED_TRACE(symbol.Kind + " at " + std::to_string(dpi));
            const MonoRaster raster = ZiverPrinterJob::Raster(scene.get(), Label(PrinterLanguage::Tspl, dpi, 58, 40));
            // If the raster itself cannot be read, the test stops here, which separates a drawing
            // fault from one in the job bytes.
            ASSERT_EQ(ReadBack(raster, symbol.Format), symbol.Data);
            for (const bool oneIsBlack : {false, true}) {
                ZiverPrinterProfile::Fields fields = LabelFields(PrinterLanguage::Tspl, dpi, 58, 40);
                fields.TsplBitmapOneIsBlack = oneIsBlack;
                const auto job = ZiverPrinterJob::Tspl(ZiverPrinterProfile(fields), raster, 1, true);
                // The width in dots has to be passed in because the job gives it in bytes: at 300
                // dpi, 685 dots take 86 bytes, which could hold 688. The polarity must match the
                // one the job was written with.
                const MonoRaster sent = TsplBitmap(job, raster.Width(), oneIsBlack);
                // Comparing the bits is stricter than decoding, since a Data Matrix can be read
                // despite some wrong dots.
                EXPECT_TRUE(std::ranges::equal(sent.Bits(), raster.Bits()));
                EXPECT_EQ(ReadBack(sent, symbol.Format), symbol.Data);
            }
            const auto zpl = ZiverPrinterJob::ZplRaster(Label(PrinterLanguage::Zpl, dpi, 58, 40), raster, 3);
            // ZPL has no polarity setting here, so one pass is enough; asking for three copies
            // must still leave a single graphic that equals the raster.
            const MonoRaster sent = ZplGraphic(zpl, raster.Width());
            EXPECT_TRUE(std::ranges::equal(sent.Bits(), raster.Bits()));
            EXPECT_EQ(ReadBack(sent, symbol.Format), symbol.Data);
        }
    }
}

}
