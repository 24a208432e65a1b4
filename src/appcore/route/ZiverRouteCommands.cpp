// One rendered label as printer commands for a route, turned by a quarter when the roll needs it.
#include "appcore/route/ZiverPrinterRoute.h"

#include "print/jobs/ZiverPrinterJob.h"

#include <utility>

namespace Tamsel {

using Orvane::Print::MonoRaster;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterJob;
using Orvane::Print::ZiverPrinterProfile;

std::vector<unsigned char> ZiverPrinterRoute::Commands(
    const Scene* scene, bool setup, std::int32_t copies, Orvane::Rendering::CoverageMaskCache* masks) const
{
    return Commands(Raster(scene, masks), setup, copies);
}

MonoRaster ZiverPrinterRoute::Raster(const Scene* scene, Orvane::Rendering::CoverageMaskCache* masks) const
{
    if (!Turned) {
        return ZiverPrinterJob::Raster(scene, Profile, masks);
    }
    // Drawn in the label's own orientation, then turned to run along the roll.
    ZiverPrinterProfile::Fields upright = Profile.Values();
    // Only the copy is swapped. For a 58 × 40 mm profile the label is drawn 40 wide and 58 high,
    // and Turn brings it back to the 58 × 40 that Commands then writes with the unswapped Profile.
    std::swap(upright.ZiverWidthMm, upright.ZiverHeightMm);
    return Turn(ZiverPrinterJob::Raster(scene, ZiverPrinterProfile(upright), masks));
}

std::vector<unsigned char> ZiverPrinterRoute::Commands(const MonoRaster& raster, bool setup, std::int32_t copies) const
{
    // ZPL output does not depend on `setup`, which is why SetupCommands is empty for that
    // language.
    if (Profile.Language() == PrinterLanguage::Zpl) {
        return ZiverPrinterJob::ZplRaster(Profile, raster, copies);
    }
    return ZiverPrinterJob::Tspl(Profile, raster, copies, setup);
}

std::vector<unsigned char> ZiverPrinterRoute::SetupCommands() const
{
    if (Profile.Language() == PrinterLanguage::Zpl) {
        return {};
    }
    return ZiverPrinterJob::TsplSetup(Profile);
}

MonoRaster ZiverPrinterRoute::Turn(const MonoRaster& raster)
{
    const std::int32_t oldWidth = raster.Width();
    const std::int32_t oldHeight = raster.Height();
    const std::int32_t oldRowBytes = raster.RowBytes();
    const std::int32_t newRowBytes = MonoRaster::RowBytesOf(oldHeight);
    const std::span<const unsigned char> oldBits = raster.Bits();
    // Zero-filled, so the loops only have to set the dark bits. There is one new row for each old
    // column.
    std::vector<unsigned char> bits(static_cast<std::size_t>(newRowBytes) * static_cast<std::size_t>(oldWidth));
    for (std::int32_t y = 0; y < oldHeight; ++y) {
        // Old row y becomes new column (old height - 1 - y).
        const std::int32_t column = oldHeight - 1 - y;
        // The leftmost pixel is the highest bit of its byte: column 10 lands in byte 1 with mask
        // 0x20.
        const unsigned char mask = static_cast<unsigned char>(0x80U >> (column % 8));
        const std::size_t columnByte = static_cast<std::size_t>(column / 8);
        for (std::int32_t byteIndex = 0; byteIndex < oldRowBytes; ++byteIndex) {
            const unsigned char byte = oldBits[static_cast<std::size_t>(y) * oldRowBytes + byteIndex];
            // A zero byte would set nothing in the result, so blank areas skip the eight bit
            // tests.
            if (byte == 0) {
                continue;
            }
            for (std::int32_t bit = 0; bit < 8; ++bit) {
                const std::int32_t x = byteIndex * 8 + bit;
                // The last byte of a row may have padding bits: at width 12, positions 12 to 15
                // are no pixels. Without the width test, a set padding bit would be written past
                // the end of the new raster.
                if (x < oldWidth && (byte & (0x80U >> bit)) != 0) {
                    bits[static_cast<std::size_t>(x) * newRowBytes + columnByte] |= mask;
                }
            }
        }
    }
    // Width and height trade places. In a raster 3 wide and 2 high, the bottom left pixel (0, 1)
    // goes to column 0 of row 0, the new top left.
    return MonoRaster(oldHeight, oldWidth, bits);
}

}
