// The bytes of one label for a label printer: the label's 1-bit raster wrapped in TSPL or ZPL.
#pragma once

#include "print/ZiverPrinterProfile.h"
#include "print/jobs/MonoRaster.h"
#include "rendering/drawing/CoverageMaskCache.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Print {

// Stateless; runs on the printing worker. Every failure is raised before any byte is produced.
class ZiverPrinterJob {
public:
    ZiverPrinterJob() = delete;

    // Appends one line, without its line ending.
    using LineWriter = std::function<void(std::string_view line)>;

    // The label drawn at the profile's resolution and cut to its label size in dots. Fails with
    // std::invalid_argument for a null scene, with the profile's own rule, with PRINTER_PROFILE "ziver
    // size differs from the profile" for a scene more than 0.5 mm off the label on either side, and
    // with RASTER_CAP "ziver raster larger than the profile" for a raster over 2 dots larger. Given
    // coverage masks (a rendering session's), glyphs met before are blended from them: the same dots.
    static MonoRaster Raster(const Tamsel::Scene* scene, const ZiverPrinterProfile& profile,
        Rendering::CoverageMaskCache* masks = nullptr);

    // The distinct mid-tone fill colours (red × 65536 + green × 256 + blue, over white) of the scene's
    // unstroked rectangles, ovals, label fills and paper, in the order met; these are screened rather
    // than thresholded. A colour that is not hexadecimal fails with std::invalid_argument.
    static std::vector<std::int32_t> Tints(const Tamsel::Scene& scene);

    // The TSPL job, with or without the setup lines. PRINTER_PROFILE (the profile's rule or
    // "language"), PRINT_COPIES (empty field) outside 1 to 9,999, RASTER_CAP "image larger than label".
    static std::vector<unsigned char> Tspl(
        const ZiverPrinterProfile& profile, const MonoRaster& raster, std::int32_t copies, bool withSetup);

    // The ZPL job with an uncompressed ^GFA graphic field. Fails like Tspl, copies 1 to 99,999,999.
    static std::vector<unsigned char> ZplRaster(
        const ZiverPrinterProfile& profile, const MonoRaster& raster, std::int32_t copies);

    // The TSPL setup lines: label size, media, direction, reference, density and speed.
    static void Setup(const ZiverPrinterProfile& profile, const LineWriter& writeLine);
    // Those lines as Tspl writes them: Tspl with the setup is these bytes, then Tspl without it.
    static std::vector<unsigned char> TsplSetup(const ZiverPrinterProfile& profile);

    // Millimetres with at most three decimals, trailing zeros dropped, a full stop, no grouping:
    // 58 → "58", 2.5 → "2.5", 40.0004 → "40".
    static std::string N(double millimetres);
};

}
