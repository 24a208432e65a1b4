// One row of opaque BGRA pixels as 8-bit red, green and blue: what the raster streams and the PDF
// image hold, since every page is drawn over opaque white and the alpha says nothing.
#pragma once

#include <cstdint>

namespace Orvane::Print {

inline void BgraRowToRgb(const unsigned char* bgra, std::int32_t width, unsigned char* rgb) noexcept
{
    for (std::int32_t x = 0; x < width; ++x, bgra += 4, rgb += 3) {
        rgb[0] = bgra[2];
        rgb[1] = bgra[1];
        rgb[2] = bgra[0];
    }
}

}
