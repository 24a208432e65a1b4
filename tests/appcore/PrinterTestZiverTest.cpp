// The test label's drawing, raster and commands: its elements by label size, and the printer's
// bitmap read back out of the TSPL and ZPL bytes with the corner square and the GS1 sample in it.
#include "support/Failures.h"
#include "support/LabelJobReading.h"
#include "PrinterTestSupport.h"

#include "appcore/testlabel/PrinterTestZiver.h"
#include "print/jobs/ZiverPrinterJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orvane::Print::MonoRaster;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterProfile;
using PrinterTestSupport::Profile;
using Tamsel::PrinterTestZiver;

// "(01)04600000000008(21)ABC123(93)Ab1c" as the symbol carries it.
constexpr const char* SampleElements = "0104600000000008" "21ABC123" "\x1D" "93Ab1c";

std::vector<std::string> Ids(const Tamsel::Scene& scene)
{
    std::vector<std::string> ids;
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        ids.push_back(path.ElementId);
    }
    return ids;
}

const Tamsel::ScenePath& PathOf(const Tamsel::Scene& scene, const std::string& id)
{
    return *std::ranges::find(*scene.Paths(), id, &Tamsel::ScenePath::ElementId);
}

TEST(PrinterTestZiver, ElementsFollowTheLabelSize)
{
    // The sample is a 20 × 20 module symbol with a module of quiet zone around it: A = 22 × 0.5 = 11 mm.
    struct Row {
        double Width;
        double Height;
        std::vector<std::string> Ids;
        std::string Corner;
    };
    const std::vector<Row> rows {
        // 40 × 0.25 = 10, limited to 5 mm.
        {58, 40, {"frame", "corner", "ticks", "dm"}, "M8.5039 8.5039h14.1732v14.1732h-14.1732Z"},
        // Under 14 mm high: no ruler; 12 − 6 is less than the symbol.
        {30, 12, {"frame", "corner"}, "M8.5039 8.5039h8.5039v8.5039h-8.5039Z"},
        {20, 8, {"frame", "corner"}, "M8.5039 8.5039h5.6693v5.6693h-5.6693Z"},
        // The symbol fits exactly: 17 − 6 = 11 high, and 26 − 5 − 10 = 11 wide.
        {28, 17, {"frame", "corner", "ticks", "dm"}, "M8.5039 8.5039h12.0472v12.0472h-12.0472Z"},
        {28, 16.9, {"frame", "corner", "ticks"}, "M8.5039 8.5039h11.9764v11.9764h-11.9764Z"},
        {26, 25, {"frame", "corner", "ticks", "dm"}, "M8.5039 8.5039h14.1732v14.1732h-14.1732Z"},
        {25.9, 25, {"frame", "corner", "ticks"}, "M8.5039 8.5039h14.1732v14.1732h-14.1732Z"},
        // Where the symbol would cover the ruler's last ticks it is left out: 26 × 24.9 has its
        // bottom at 17.95 mm below the long ticks' tops at 17.9 mm, and its left at 12 mm before the
        // ruler's end at 13.25 mm; 27.25 × 20 puts the left exactly at that end.
        {26, 24.9, {"frame", "corner", "ticks"}, "M8.5039 8.5039h14.1732v14.1732h-14.1732Z"},
        {25.25, 17, {"frame", "corner", "ticks"}, "M8.5039 8.5039h12.0472v12.0472h-12.0472Z"},
        {27.25, 20, {"frame", "corner", "ticks", "dm"}, "M8.5039 8.5039h14.1732v14.1732h-14.1732Z"},
        // The ruler needs 14 mm of height and 18 mm of width.
        {18, 14, {"frame", "corner", "ticks"}, "M8.5039 8.5039h9.9213v9.9213h-9.9213Z"},
        {17.9, 14, {"frame", "corner"}, "M8.5039 8.5039h9.9213v9.9213h-9.9213Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.Width) + " × " + std::to_string(row.Height));
        const auto scene = PrinterTestZiver::Scene(row.Width, row.Height);
        EXPECT_EQ(Ids(*scene), row.Ids);
        EXPECT_EQ(*scene->Order(), row.Ids);
        EXPECT_EQ(PathOf(*scene, "corner").Svg, row.Corner);
        EXPECT_EQ(scene->Digest(), "printer-test-label");
        EXPECT_DOUBLE_EQ(scene->WidthPt(), row.Width * 72 / 25.4);
        EXPECT_DOUBLE_EQ(scene->HeightPt(), row.Height * 72 / 25.4);
        EXPECT_TRUE(scene->Glyphs()->empty());
        EXPECT_TRUE(scene->Codes()->empty());
        EXPECT_TRUE(scene->Images().empty());
        for (const Tamsel::ScenePath& path : *scene->Paths()) {
            EXPECT_EQ(path.Kind, path.ElementId == "dm" ? "barcode" : "rect");
            EXPECT_EQ(path.Color, "#ff000000");
            EXPECT_EQ(path.StrokeWidth, 0.0F);
            EXPECT_FALSE(path.EvenOdd);
        }
    }
}

TEST(PrinterTestZiver, FrameRulerAndSamplePlacement)
{
    const auto scene = PrinterTestZiver::Scene(58, 40);
    // Top, bottom, left and right bars, 0.5 mm thick and 1.5 mm inside the edges.
    EXPECT_EQ(PathOf(*scene, "frame").Svg,
        "M4.252 4.252h155.9055v1.4173h-155.9055Z"
        "M4.252 107.7165h155.9055v1.4173h-155.9055Z"
        "M4.252 4.252h1.4173v104.8819h-1.4173Z"
        "M158.7402 4.252h1.4173v104.8819h-1.4173Z");
    // Eleven ticks standing 3 mm above the bottom edge, long at 0, 5 and 10 mm.
    const std::string& ticks = PathOf(*scene, "ticks").Svg;
    EXPECT_EQ(std::ranges::count(ticks, 'M'), 11);
    EXPECT_TRUE(ticks.starts_with("M8.5039 93.5433h0.7087v11.3386h-0.7087Z" "M11.3386 99.2126h0.7087v5.6693h-0.7087Z"));
    EXPECT_TRUE(ticks.ends_with("M36.8504 93.5433h0.7087v11.3386h-0.7087Z"));
    // The symbol (quiet zone included) 11 mm wide, its right edge 3 mm from the label's: at (44, 14.5) mm,
    // and its first dark module one quiet module further in, at (44.5, 15) mm, 0.5 mm a side.
    EXPECT_TRUE(PathOf(*scene, "dm").Svg.starts_with("M126.1417 42.5197h1.4173v1.4173h-1.4173Z"));
}

// True when every dot of the millimetre box, less a dot at each side for the rounding, is black.
bool AllBlack(const MonoRaster& raster, double dpi, double left, double top, double side)
{
    const auto dot = [dpi](double mm) { return std::int32_t(std::lround(mm * dpi / 25.4)); };
    for (std::int32_t y = dot(top) + 1; y < dot(top + side) - 1; ++y) {
        for (std::int32_t x = dot(left) + 1; x < dot(left + side) - 1; ++x) {
            if (!raster.Black(x, y)) {
                return false;
            }
        }
    }
    return true;
}

bool Black(const MonoRaster& raster, double dpi, double xMm, double yMm)
{
    return raster.Black(std::int32_t(xMm * dpi / 25.4), std::int32_t(yMm * dpi / 25.4));
}

TEST(PrinterTestZiver, TheBytesCarryTheSquareAtTheTopLeftAndAReadableSample)
{
    for (const std::int32_t dpi : {203, 300}) {
        for (const PrinterLanguage language : {PrinterLanguage::Tspl, PrinterLanguage::Zpl}) {
            SCOPED_TRACE(std::to_string(dpi) + (language == PrinterLanguage::Zpl ? " ZPL" : " TSPL"));
            const ZiverPrinterProfile profile = Profile(language, dpi, 58, 40);
            const MonoRaster raster = PrinterTestZiver::Raster(profile);
            ASSERT_EQ(raster.Width(), profile.WidthDots());
            ASSERT_EQ(raster.Height(), profile.HeightDots());
            const std::vector<unsigned char> job = PrinterTestZiver::Commands(profile);
            const MonoRaster sent = language == PrinterLanguage::Zpl
                ? LabelJobReading::ZplGraphic(job, raster.Width())
                : LabelJobReading::TsplBitmap(job, raster.Width(), profile.TsplBitmapOneIsBlack());
            EXPECT_TRUE(std::ranges::equal(sent.Bits(), raster.Bits()));

            EXPECT_TRUE(AllBlack(sent, dpi, 3, 3, 5));
            // White between the frame and the square, and in the mirrored corners.
            EXPECT_FALSE(Black(sent, dpi, 2.5, 2.5));
            EXPECT_FALSE(Black(sent, dpi, 2.5, 5));
            EXPECT_FALSE(Black(sent, dpi, 58 - 5.5, 40 - 5.5));
            EXPECT_FALSE(Black(sent, dpi, 58 - 5.5, 5.5));
            EXPECT_FALSE(Black(sent, dpi, 5.5, 40 - 10));
            // The frame's bars.
            EXPECT_TRUE(Black(sent, dpi, 29, 1.75));
            EXPECT_TRUE(Black(sent, dpi, 1.75, 20));
            EXPECT_TRUE(Black(sent, dpi, 58 - 1.75, 20));
            EXPECT_TRUE(Black(sent, dpi, 29, 40 - 1.75));

            const ZXing::Result symbol = LabelJobReading::ReadSymbol(sent, ZXing::BarcodeFormat::DataMatrix);
            ASSERT_TRUE(symbol.isValid());
            // "]d2": a Data Matrix that begins with FNC1, the GS1 form; the reader gives the element
            // string with the group separator after the variable-length serial.
            EXPECT_EQ(symbol.symbologyIdentifier(), "]d2");
            EXPECT_EQ(symbol.text(), SampleElements);
        }
    }
}

TEST(PrinterTestZiver, TheSampleIsReadableOnTheSmallestLabelsThatHoldIt)
{
    // Beside the ruler's end, and as low as the ruler allows.
    for (const auto& [width, height] : {std::pair {27.25, 20.0}, std::pair {28.0, 17.0}, std::pair {26.0, 25.0}}) {
        for (const std::int32_t dpi : {203, 300}) {
            SCOPED_TRACE(std::to_string(width) + " × " + std::to_string(height) + " at " + std::to_string(dpi));
            const MonoRaster raster = PrinterTestZiver::Raster(Profile(PrinterLanguage::Tspl, dpi, width, height));
            const ZXing::Result symbol = LabelJobReading::ReadSymbol(raster, ZXing::BarcodeFormat::DataMatrix);
            EXPECT_TRUE(symbol.isValid());
            EXPECT_EQ(symbol.text(), SampleElements);
        }
    }
}

TEST(PrinterTestZiver, CommandsAreTheLabelJobOfOneCopy)
{
    const ZiverPrinterProfile tspl = Profile(PrinterLanguage::Tspl, 203, 58, 40);
    const std::string tsplText = LabelJobReading::Text(PrinterTestZiver::Commands(tspl));
    EXPECT_TRUE(tsplText.starts_with("SIZE 58 mm,40 mm\r\n"));
    EXPECT_TRUE(tsplText.ends_with("\r\nPRINT 1,1\r\n"));
    EXPECT_EQ(PrinterTestZiver::Commands(tspl),
        Orvane::Print::ZiverPrinterJob::Tspl(tspl, PrinterTestZiver::Raster(tspl), 1, true));

    const ZiverPrinterProfile zpl = Profile(PrinterLanguage::Zpl, 300, 58, 40);
    const std::string zplText = LabelJobReading::Text(PrinterTestZiver::Commands(zpl));
    EXPECT_TRUE(zplText.starts_with("^XA"));
    EXPECT_NE(zplText.find("^PQ1"), std::string::npos);
    EXPECT_EQ(PrinterTestZiver::Commands(zpl),
        Orvane::Print::ZiverPrinterJob::ZplRaster(zpl, PrinterTestZiver::Raster(zpl), 1));
}

TEST(PrinterTestZiver, AnInvalidProfileOrALabelTooLargeFailsBeforeAnyByte)
{
    ZiverPrinterProfile::Fields wrongDpi = Profile(PrinterLanguage::Tspl, 203, 58, 40).Values();
    wrongDpi.Dpi = 250;
    ZiverPrinterProfile::Fields noId = wrongDpi;
    noId.Dpi = 203;
    noId.Id = "";
    struct Row {
        ZiverPrinterProfile Profile;
        std::string Error;
    };
    const std::vector<Row> rows {
        {ZiverPrinterProfile(wrongDpi), "PRINTER_PROFILE|dpi"},
        {ZiverPrinterProfile(noId), "PRINTER_PROFILE|id"},
        {Profile(PrinterLanguage::Tspl, 203, 221, 40), "PRINTER_PROFILE|size"},
        // 5197 × 23622 dots: more than a label raster may hold.
        {Profile(PrinterLanguage::Zpl, 600, 220, 1000), "RASTER_CAP|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Error);
        EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { PrinterTestZiver::Raster(row.Profile); }), row.Error);
        EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { PrinterTestZiver::Commands(row.Profile); }), row.Error);
    }
}

}
