// Profiles, job readers and the expected failure for the raster job tests: the printer's bitmap
// read back out of job bytes (the readers are shared with the other test programs).
#pragma once

#include "support/Failures.h"
#include "support/LabelJobReading.h"

#include "print/ZiverPrinterProfile.h"
#include "print/jobs/MonoRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace RasterJobTestSupport {

using Orvane::Print::MediaSensing;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterProfile;

inline ZiverPrinterProfile::Fields LabelFields(
    PrinterLanguage language, std::int32_t dpi, double widthMm, double heightMm)
{
    return {.Id = "xp-420b",
        .Language = language,
        .Dpi = dpi,
        .ZiverWidthMm = widthMm,
        .ZiverHeightMm = heightMm,
        .Media = MediaSensing::Gap,
        .GapMm = 2,
        .Direction = 1};
}

inline ZiverPrinterProfile Label(PrinterLanguage language, std::int32_t dpi, double widthMm, double heightMm)
{
    return ZiverPrinterProfile(LabelFields(language, dpi, widthMm, heightMm));
}

// Expects the call to fail with the coded error.
inline void ExpectError(const std::function<void()>& call, const std::string& code, const std::string& field)
{
    EXPECT_EQ(TestSupport::CodeAndFieldOf(call), code + "|" + field);
}

using LabelJobReading::Text;
using LabelJobReading::TsplBitmap;
using LabelJobReading::ZplGraphic;

}
