// The 58 × 40 mm TSPL label printer at 203 dpi that the printing benchmarks send to.
#pragma once

#include "appcore/route/ZiverPrinterRoute.h"
#include "print/ZiverPrinterProfile.h"

#include <string>

namespace BenchPrinterRoute {

inline Tamsel::ZiverPrinterRoute Xp365b(const std::string& queue)
{
    return {queue, "XP-365B",
        Orvane::Print::ZiverPrinterProfile({.Id = "xp-365b",
            .Revision = 1,
            .Language = Orvane::Print::PrinterLanguage::Tspl,
            .Dpi = 203,
            .ZiverWidthMm = 58,
            .ZiverHeightMm = 40,
            .Media = Orvane::Print::MediaSensing::Gap,
            .GapMm = 2,
            .Density = 10,
            .SpeedIps = 4}),
        false};
}

}
