// The printer and profiles the test-label tests send to.
#pragma once

#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"

#include <cstdint>
#include <optional>
#include <string>

namespace PrinterTestSupport {

inline Orvane::Print::ZiverPrinterProfile Profile(Orvane::Print::PrinterLanguage language, std::int32_t dpi = 203,
    double widthMm = 58, double heightMm = 40)
{
    return Orvane::Print::ZiverPrinterProfile({.Id = "xp-420b",
        .Revision = 2,
        .Language = language,
        .Dpi = dpi,
        .ZiverWidthMm = widthMm,
        .ZiverHeightMm = heightMm,
        .Media = Orvane::Print::MediaSensing::Gap,
        .GapMm = 2});
}

// An installed printer whose driver is named by its filter (none: the driver declares no language).
inline Orvane::Print::PrinterDescription Printer(
    std::optional<std::string> driverFilter, std::string queue = "xp420b", std::string name = "Xprinter XP-420B")
{
    return Orvane::Print::PrinterDescription({.Queue = std::move(queue),
        .DisplayName = std::move(name),
        .DriverFilter = std::move(driverFilter)});
}

}
