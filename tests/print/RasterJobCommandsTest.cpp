// TSPL and ZPL job bytes: golden jobs, the setup lines, and the checks made before any byte.
#include "core/services/TamselError.h"
#include "print/jobs/ZiverPrinterJob.h"
#include "RasterJobTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace RasterJobTestSupport;
using Orvane::Print::MonoRaster;
using Orvane::Print::ZiverPrinterJob;

// Compares the bytes of TSPL and ZPL jobs with exact text. The tests take label fields from the
// shared support code, adjust them, wrap them in a profile and pass it with a raster to the job
// builder for its language. White rasters made here serve where only the lines around the picture,
// or the checks before it, matter. In a raster a 1 bit is black; ZPL sends the bits as they are,
// while TSPL inverts them unless the profile says that one is black.
MonoRaster Blank(std::int32_t width, std::int32_t height)
{
    // The byte count has to match the rounded-up row size times the height, or MonoRaster refuses
    // it: 465 dots need 59 bytes a row. Value-initialised bytes are 0, which is white. The cast
    // comes first so that the product is computed as size_t.
    return MonoRaster(width, height, std::vector<unsigned char>(std::size_t(MonoRaster::RowBytesOf(width)) * height));
}

TEST(RasterJobCommands, OneBlackDotWithoutSetup)
{
    // The leftmost dot is the highest bit of its byte.
    const MonoRaster dot(1, 1, std::vector<unsigned char> {0x80});
    ZiverPrinterProfile::Fields fields = LabelFields(PrinterLanguage::Tspl, 203, 58, 40);
    // 0x80 inverted is 0x7F: the black dot becomes a 0, and the seven unused bits at the row's end
    // become ones, so they stay white.
    EXPECT_EQ(Text(ZiverPrinterJob::Tspl(ZiverPrinterProfile(fields), dot, 1, false)),
        std::string("CLS\r\nBITMAP 0,0,1,1,0,\x7F\r\nPRINT 1,1\r\n"));
    fields.TsplBitmapOneIsBlack = true;
    EXPECT_EQ(Text(ZiverPrinterJob::Tspl(ZiverPrinterProfile(fields), dot, 1, false)),
        std::string("CLS\r\nBITMAP 0,0,1,1,0,\x80\r\nPRINT 1,1\r\n"));
}

TEST(RasterJobCommands, TsplWithSetupForAGapLabel)
{
    ZiverPrinterProfile::Fields fields = LabelFields(PrinterLanguage::Tspl, 203, 58, 40);
    fields.Density = 8;
    fields.SpeedIps = 4;
    const ZiverPrinterProfile profile(fields);
    const std::vector<unsigned char> job = ZiverPrinterJob::Tspl(profile, Blank(464, 320), 25, true);
    // The gap, direction and reference values come from LabelFields. The 58 after BITMAP is the
    // row length in bytes, 464 / 8, and only happens to equal the label's width in millimetres.
    const std::string header = "SIZE 58 mm,40 mm\r\nGAP 2 mm,0 mm\r\nDIRECTION 1\r\nREFERENCE 0,0\r\nDENSITY 8\r\n"
                               "SPEED 4\r\nCLS\r\nBITMAP 0,0,58,320,0,";
    // After the 58 × 320 bitmap bytes come 2 for the line end and 12 for "PRINT 1,25" with its
    // own. This is an ASSERT because the iterators and substr below would run past the end of a
    // shorter job.
    ASSERT_EQ(job.size(), header.size() + 58 * 320 + 2 + 12);
    EXPECT_EQ(Text(job).substr(0, header.size()), header);
    // A white raster is all ones on a printer that prints a 0 bit black.
    EXPECT_TRUE(std::all_of(job.begin() + std::ptrdiff_t(header.size()),
        job.begin() + std::ptrdiff_t(header.size() + 58 * 320), [](unsigned char byte) { return byte == 0xFF; }));
    EXPECT_EQ(Text(job).substr(header.size() + 58 * 320), "\r\nPRINT 1,25\r\n");
}

TEST(RasterJobCommands, SetupLinesFollowTheMediaAndShift)
{
    struct Case {
        MediaSensing Media;
        double GapMm;
        double OffsetMm;
        std::string MediaLine;
        std::string ZplMedia;
    };
    // An offset of 0.0004 mm vanishes when rounded to three decimals. With PrinterSetting neither
    // language sends a media line, so the printer's own setting stays in force.
    for (const Case& row : {Case {MediaSensing::Gap, 3, 1.5, "GAP 3 mm,1.5 mm\r\n", "^MNY\r\n"},
             Case {MediaSensing::BlackMark, 2.5, 0.0004, "BLINE 2.5 mm,0 mm\r\n", "^MNM\r\n"},
             Case {MediaSensing::Continuous, 0, 0, "GAP 0,0\r\n", "^MNN\r\n"},
             Case {MediaSensing::PrinterSetting, 0, 0, "", ""}}) {
        SCOPED_TRACE(row.MediaLine);
        ZiverPrinterProfile::Fields fields = LabelFields(PrinterLanguage::Tspl, 300, 100.125, 150);
        fields.Media = row.Media;
        fields.GapMm = row.GapMm;
        fields.GapOffsetMm = row.OffsetMm;
        fields.Direction = 0;
        fields.ShiftXDots = 12;
        fields.ShiftYDots = 400;
        std::string lines;
        // Setup hands over lines without their ends; the callback adds them so that the text can
        // be compared with TsplSetup's bytes.
        ZiverPrinterJob::Setup(ZiverPrinterProfile(fields), [&](std::string_view line) {
            lines += line;
            lines += "\r\n";
        });
        EXPECT_EQ(lines,
            "SIZE 100.125 mm,150 mm\r\n" + row.MediaLine
                + "DIRECTION 0\r\nREFERENCE 12,400\r\nDENSITY 8\r\nSPEED 4\r\n");
        // A batch's writer puts these lines before a label written without them.
        const ZiverPrinterProfile tspl(fields);
        EXPECT_EQ(Text(ZiverPrinterJob::TsplSetup(tspl)), lines);
        EXPECT_EQ(Text(ZiverPrinterJob::TsplSetup(tspl)) + Text(ZiverPrinterJob::Tspl(tspl, Blank(16, 2), 3, false)),
            Text(ZiverPrinterJob::Tspl(tspl, Blank(16, 2), 3, true)));

        // The language must change along with the builder, as ZplRaster refuses a TSPL profile.
        fields.Language = PrinterLanguage::Zpl;
        const std::string zpl = Text(ZiverPrinterJob::ZplRaster(ZiverPrinterProfile(fields), Blank(8, 1), 1));
        // The media line is the only thing allowed between ^XA and ^PW. If ^PW were absent, the
        // whole job would be compared and fail.
        EXPECT_EQ(zpl.substr(0, zpl.find("^PW")), "^XA\r\n" + row.ZplMedia);
    }
}

TEST(RasterJobCommands, ZplJobForASmallLabel)
{
    // 10 × 5 mm at 203 dpi is 80 × 40 dots; a black dot top left and one at the far end of the last row.
    std::vector<unsigned char> bits(400);
    bits.front() = 0x80;
    bits.back() = 0x01;
    // 10,000 copies are fine here although TSPL stops at 9,999.
    const std::string zpl = Text(ZiverPrinterJob::ZplRaster(
        Label(PrinterLanguage::Zpl, 203, 10, 5), MonoRaster(80, 40, bits), 10'000));
    // The graphic is 10 bytes a row times 40 rows, 400 in all. Density 8 gives ~SD16, and the
    // label's direction 1 gives ^POI.
    std::string expected = "^XA\r\n^MNY\r\n^PW80\r\n^LL40\r\n^LH0,0\r\n~SD16\r\n^PR4\r\n^POI\r\n^FO0,0^GFA,400,400,10,";
    for (int row = 0; row < 40; ++row) {
        // Each row starts with a line end and has 20 hex digits: two for the first byte, 16 for
        // the eight between, two for the last.
        expected += "\r\n" + std::string(row == 0 ? "80" : "00") + std::string(16, '0')
            + std::string(row == 39 ? "01" : "00");
    }
    expected += "^FS\r\n^PQ10000\r\n^XZ\r\n";
    EXPECT_EQ(zpl, expected);
}

TEST(RasterJobCommands, ZplDarknessIsTwiceTheDensityInTwoDigits)
{
    for (const auto& [density, darkness] : std::vector<std::pair<int, std::string>> {
             {0, "~SD00"}, {3, "~SD06"}, {8, "~SD16"}, {15, "~SD30"}}) {
        ZiverPrinterProfile::Fields fields = LabelFields(PrinterLanguage::Zpl, 203, 58, 40);
        fields.Density = density;
        fields.Direction = 0;
        const std::string zpl = Text(ZiverPrinterJob::ZplRaster(ZiverPrinterProfile(fields), Blank(8, 1), 1));
        // The line ends around the darkness make the match exact, so "~SD6" or "~SD006" would not
        // pass for "~SD06".
        EXPECT_NE(zpl.find("\r\n" + darkness + "\r\n^PR4\r\n^PON\r\n"), std::string::npos) << density;
    }
}

TEST(RasterJobCommands, ChecksComeInOrderBeforeAnyByte)
{
    const MonoRaster fits = Blank(464, 320);
    const MonoRaster tooWide = Blank(465, 320);
    const ZiverPrinterProfile tspl = Label(PrinterLanguage::Tspl, 203, 58, 40);
    const ZiverPrinterProfile zpl = Label(PrinterLanguage::Zpl, 203, 58, 40);
    const ZiverPrinterProfile::Fields badDpi = LabelFields(PrinterLanguage::Zpl, 100, 58, 40);

    // Each call breaks several rules at once to show which one is reported first: the profile's
    // own rules, then the language, then the copies, then the raster's size. This one breaks all
    // four.
    ExpectError(
        [&] { ZiverPrinterJob::Tspl(ZiverPrinterProfile(badDpi), tooWide, 0, true); }, "PRINTER_PROFILE", "dpi");
    ExpectError([&] { ZiverPrinterJob::Tspl(zpl, tooWide, 0, true); }, "PRINTER_PROFILE", "language");
    ExpectError([&] { ZiverPrinterJob::ZplRaster(tspl, tooWide, 0); }, "PRINTER_PROFILE", "language");
    ExpectError([&] { ZiverPrinterJob::Tspl(tspl, tooWide, 0, true); }, "PRINT_COPIES", "");
    ExpectError([&] { ZiverPrinterJob::Tspl(tspl, fits, 10'000, true); }, "PRINT_COPIES", "");
    ExpectError([&] { ZiverPrinterJob::ZplRaster(zpl, fits, 100'000'000); }, "PRINT_COPIES", "");
    ExpectError([&] { ZiverPrinterJob::ZplRaster(zpl, tooWide, 0); }, "PRINT_COPIES", "");
    // One dot too many is enough: 465 against the label's 464 here, and 321 rows against 320
    // below.
    ExpectError([&] { ZiverPrinterJob::Tspl(tspl, tooWide, 1, true); }, "RASTER_CAP", "image larger than label");
    ExpectError([&] { ZiverPrinterJob::ZplRaster(zpl, Blank(464, 321), 1); }, "RASTER_CAP", "image larger than label");
    EXPECT_NO_THROW(ZiverPrinterJob::Tspl(tspl, fits, 9'999, true));
    // A raster smaller than the label is accepted, and the highest copy count costs only digits,
    // since the picture is sent once.
    EXPECT_NO_THROW(ZiverPrinterJob::ZplRaster(zpl, Blank(1, 1), 99'999'999));
}

TEST(RasterJobCommands, MillimetresWithAtMostThreeDecimals)
{
    // Trailing zeros and a bare decimal point are dropped, also after a carry: 99.9999 rounds to
    // 100.000 and is written "100".
    for (const auto& [value, text] : std::vector<std::pair<double, std::string>> {{58, "58"}, {2.5, "2.5"},
             {40.0004, "40"}, {40.0005, "40.001"}, {0.0005, "0.001"}, {1234.5678, "1234.568"}, {0, "0"},
             {25.4, "25.4"}, {99.9999, "100"}}) {
        EXPECT_EQ(ZiverPrinterJob::N(value), text) << value;
    }
}

}
