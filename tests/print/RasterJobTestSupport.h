// Profiles, job readers and the expected failure for the raster job tests: the printer's bitmap
// read back out of job bytes.
#pragma once

#include "support/Failures.h"

#include "print/ZiverPrinterProfile.h"
#include "print/jobs/MonoRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

inline std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The integers of a comma list from `from` on, up to `count` of them; `end` is left after the last comma.
inline std::vector<std::int32_t> Integers(const std::string& text, std::size_t from, int count, std::size_t& end)
{
    std::vector<std::int32_t> values;
    end = from;
    for (int i = 0; i < count; ++i) {
        const std::size_t comma = text.find(',', end);
        values.push_back(std::stoi(text.substr(end, comma - end)));
        end = comma + 1;
    }
    return values;
}

// The raster a TSPL job sends: "BITMAP x,y,rowBytes,height,mode," then the bytes, flipped back when the
// printer prints a 0 bit black.
inline Orvane::Print::MonoRaster TsplBitmap(const std::vector<unsigned char>& job, std::int32_t width, bool oneIsBlack)
{
    const std::string text = Text(job);
    std::size_t data = 0;
    const auto values = Integers(text, text.find("BITMAP ") + 7, 5, data);
    std::vector<unsigned char> bits(job.begin() + std::ptrdiff_t(data),
        job.begin() + std::ptrdiff_t(data) + std::ptrdiff_t(values[2]) * values[3]);
    for (unsigned char& byte : bits) {
        byte = oneIsBlack ? byte : static_cast<unsigned char>(~byte);
    }
    return Orvane::Print::MonoRaster(width, values[3], bits);
}

// The raster of a ZPL "^GFA,total,total,rowBytes," field: one line of hex digits a row.
inline Orvane::Print::MonoRaster ZplGraphic(const std::vector<unsigned char>& job, std::int32_t width)
{
    const std::string text = Text(job);
    std::size_t data = 0;
    const auto values = Integers(text, text.find("^GFA,") + 5, 3, data);
    const std::string hex = text.substr(data, text.find("^FS", data) - data);
    std::vector<unsigned char> bits;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (hex[i] == '\r' || hex[i] == '\n') {
            continue;
        }
        bits.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        ++i;
    }
    if (bits.size() != std::size_t(values[0])) {
        throw std::runtime_error("graphic field size differs from its header");
    }
    return Orvane::Print::MonoRaster(width, values[0] / values[2], bits);
}

}
