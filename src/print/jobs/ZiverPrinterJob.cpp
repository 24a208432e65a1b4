// TSPL and ZPL jobs for one label: the printer's setup, then the raster as a bitmap or graphic field.
#include "print/jobs/ZiverPrinterJob.h"

#include "core/services/TamselError.h"
#include "sheet/DecimalText.h"

#include <algorithm>
#include <string>

namespace Orvane::Print {

namespace {

// Builds the complete byte stream that makes a label printer print one raster. Tspl and ZplRaster
// both pass through CheckJob first, then write the printer's settings, the picture and the copy
// count, in the order the printer is to act on them. Setup sends its lines through a callback, so
// Tspl and TsplSetup share one source for them. Tspl fills a byte vector because its picture is
// raw binary, while ZplRaster builds text because its picture is hex digits. Nothing is kept
// between calls.
constexpr std::string_view LineEnd = "\r\n";
constexpr std::int32_t MaxTsplCopies = 9'999;
constexpr std::int32_t MaxZplCopies = 99'999'999;

// The checks both languages make, in their order, before any byte is written.
void CheckJob(const ZiverPrinterProfile& profile, PrinterLanguage language, const MonoRaster& raster,
    std::int32_t copies, std::int32_t maxCopies)
{
    // Validation comes first because the dot sizes compared below are computed from lengths and a
    // resolution that construction leaves unchecked.
    profile.Validate();
    if (profile.Language() != language) {
        throw Tamsel::TamselError("PRINTER_PROFILE", "language");
    }
    if (copies < 1 || copies > maxCopies) {
        throw Tamsel::TamselError("PRINT_COPIES", "");
    }
    // Only a larger raster fails; a smaller one passes and is placed at 0,0, leaving the rest of
    // the label empty.
    if (raster.Width() > profile.WidthDots() || raster.Height() > profile.HeightDots()) {
        throw Tamsel::TamselError("RASTER_CAP", "image larger than label");
    }
}

void Append(std::vector<unsigned char>& bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

ZiverPrinterJob::LineWriter LinesInto(std::vector<unsigned char>& bytes)
{
    // The writer holds a reference, so it must not outlive the vector. Tspl also appends to that
    // vector directly, and the two mix in call order.
    return [&bytes](std::string_view line) {
        Append(bytes, line);
        Append(bytes, LineEnd);
    };
}

std::string SizePair(std::string_view command, double first, double second)
{
    // Each length carries its own unit: "SIZE", 58 and 40 give "SIZE 58 mm,40 mm".
    return std::string(command) + " " + ZiverPrinterJob::N(first) + " mm," + ZiverPrinterJob::N(second) + " mm";
}

// ZPL's media tracking; none when the printer's own setting stays.
std::string_view ZplMediaCommand(MediaSensing media)
{
    switch (media) {
    case MediaSensing::BlackMark:
        return "^MNM";
    case MediaSensing::Continuous:
        return "^MNN";
    case MediaSensing::Gap:
        return "^MNY";
    case MediaSensing::PrinterSetting:
        break;
    }
    return {};
}

// ZPL darkness runs 0 to 30, twice the profile's density, always two digits.
std::string ZplDarkness(std::int32_t density)
{
    // Density 4 gives 8 and so "08"; density 15 gives "30". The clamp changes nothing for
    // densities 0 to 15.
    const std::int32_t darkness = std::clamp(2 * density, 0, 30);
    return (darkness < 10 ? "0" : "") + std::to_string(darkness);
}

}

std::string ZiverPrinterJob::N(double millimetres)
{
    return SheetComposition::DecimalText::Invariant(millimetres, 3);
}

void ZiverPrinterJob::Setup(const ZiverPrinterProfile& profile, const LineWriter& writeLine)
{
    writeLine(SizePair("SIZE", profile.ZiverWidthMm(), profile.ZiverHeightMm()));
    switch (profile.Media()) {
    case MediaSensing::Gap:
        writeLine(SizePair("GAP", profile.GapMm(), profile.GapOffsetMm()));
        break;
    case MediaSensing::BlackMark:
        writeLine(SizePair("BLINE", profile.GapMm(), profile.GapOffsetMm()));
        break;
    case MediaSensing::Continuous:
        // Zero height and offset are how TSPL is told that the roll has no gaps.
        writeLine("GAP 0,0");
        break;
    case MediaSensing::PrinterSetting:
        break;
    }
    writeLine("DIRECTION " + std::to_string(profile.Direction()));
    writeLine("REFERENCE " + std::to_string(profile.ShiftXDots()) + "," + std::to_string(profile.ShiftYDots()));
    writeLine("DENSITY " + std::to_string(profile.Density()));
    writeLine("SPEED " + std::to_string(profile.SpeedIps()));
}

std::vector<unsigned char> ZiverPrinterJob::TsplSetup(const ZiverPrinterProfile& profile)
{
    std::vector<unsigned char> bytes;
    Setup(profile, LinesInto(bytes));
    return bytes;
}

std::vector<unsigned char> ZiverPrinterJob::Tspl(
    const ZiverPrinterProfile& profile, const MonoRaster& raster, std::int32_t copies, bool withSetup)
{
    CheckJob(profile, PrinterLanguage::Tspl, raster, copies, MaxTsplCopies);
    const std::span<const unsigned char> bits = raster.Bits();
    std::vector<unsigned char> bytes;
    // The extra 256 bytes are room for the commands around the picture; this is a reservation, not
    // a limit.
    bytes.reserve(bits.size() + 256);
    const ZiverPrinterJob::LineWriter writeLine = LinesInto(bytes);
    if (withSetup) {
        Setup(profile, writeLine);
    }
    // Clears the printer's image buffer. It has to stand after SIZE and before BITMAP, or the new
    // picture would be wiped or drawn over an old one.
    writeLine("CLS");
    // The width is in bytes and the height in dots: 464 × 320 dots give "BITMAP 0,0,58,320,0,". No
    // line ending may follow, since the printer counts 58 × 320 = 18,560 picture bytes from right
    // after the last comma.
    Append(bytes, "BITMAP 0,0," + std::to_string(raster.RowBytes()) + "," + std::to_string(raster.Height()) + ",0,");
    if (profile.TsplBitmapOneIsBlack()) {
        bytes.insert(bytes.end(), bits.begin(), bits.end());
    } else {
        // These printers print a 0 bit black; the row-end padding becomes 1, which stays white.
        const std::size_t start = bytes.size();
        // The start is kept as an index because this resize may move the storage. A last row byte
        // of 0xF0, four black dots and four unused bits, becomes 0x0F.
        bytes.resize(start + bits.size());
        std::transform(bits.begin(), bits.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
            [](unsigned char byte) { return static_cast<unsigned char>(~byte); });
    }
    Append(bytes, LineEnd);
    // One set of the label, repeated for the number of copies.
    writeLine("PRINT 1," + std::to_string(copies));
    return bytes;
}

std::vector<unsigned char> ZiverPrinterJob::ZplRaster(
    const ZiverPrinterProfile& profile, const MonoRaster& raster, std::int32_t copies)
{
    CheckJob(profile, PrinterLanguage::Zpl, raster, copies, MaxZplCopies);
    const std::span<const unsigned char> bits = raster.Bits();
    // Uncompressed data makes both byte counts of ^GFA the same. They count raster bytes, not the
    // hex digits that carry them.
    const std::string total = std::to_string(bits.size());
    std::string text;
    // Two hex digits a byte and a line ending a row, plus the commands.
    text.reserve(2 * bits.size() + 2 * static_cast<std::size_t>(raster.Height()) + 256);
    const auto line = [&text](std::string_view command) {
        text += command;
        text += LineEnd;
    };
    line("^XA");
    if (const std::string_view media = ZplMediaCommand(profile.Media()); !media.empty()) {
        line(media);
    }
    // Width and length come from the profile, not the raster, so a smaller picture does not change
    // the label size.
    line("^PW" + std::to_string(profile.WidthDots()));
    line("^LL" + std::to_string(profile.HeightDots()));
    line("^LH" + std::to_string(profile.ShiftXDots()) + "," + std::to_string(profile.ShiftYDots()));
    line("~SD" + ZplDarkness(profile.Density()));
    line("^PR" + std::to_string(profile.SpeedIps()));
    line(profile.Direction() == 1 ? "^POI" : "^PON");
    text += "^FO0,0^GFA," + total + "," + total + "," + std::to_string(raster.RowBytes()) + ",";
    // Every row a line ending, then two hex digits a byte: written in place, not appended one by one.
    constexpr std::string_view hexDigits = "0123456789ABCDEF";
    const std::size_t rowBytes = static_cast<std::size_t>(raster.RowBytes());
    std::size_t at = text.size();
    // MonoRaster guarantees whole rows of at least one byte, so the division gives the exact row
    // count. For 58 bytes by 320 rows this adds 320 × (2 + 116) = 37,760 characters.
    text.resize(at + (bits.size() / rowBytes) * (LineEnd.size() + 2 * rowBytes));
    for (std::size_t rowStart = 0; rowStart < bits.size(); rowStart += rowBytes) {
        text.replace(at, LineEnd.size(), LineEnd);
        at += LineEnd.size();
        for (const unsigned char byte : bits.subspan(rowStart, rowBytes)) {
            // High half first, so 0xA5 becomes "A5" and the leftmost dot stays leftmost.
            text[at++] = hexDigits[byte >> 4];
            text[at++] = hexDigits[byte & 0x0F];
        }
    }
    // Follows the last hex digit directly, because line endings are written before rows and not
    // after them.
    line("^FS");
    line("^PQ" + std::to_string(copies));
    line("^XZ");
    return std::vector<unsigned char>(text.begin(), text.end());
}

}
