/*
 * Turns rows of four-byte pixels into one grey byte each, packed without row padding, using
 * integer weights and rounding ties to even.
 */
#include "PageGrey.h"

#include <cstdint>
#include <cstring>

namespace Orvane::PdfPages {

std::vector<unsigned char> GreyFromOpaque(const unsigned char* pixels, int width, int height, int stride)
{
    std::vector<unsigned char> grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    unsigned char* out = grey.data();
    for (int y = 0; y < height; ++y) {
        // Rows start stride bytes apart, whatever the width; widening before the multiplication
        // keeps the offset of a large page from overflowing int.
        const unsigned char* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
            // In thousandths, so that the rounding is exact: 299 + 587 + 114 = 1000.
            const std::uint32_t scaled =
                299 * ((pixel >> 16) & 0xFF) + 587 * ((pixel >> 8) & 0xFF) + 114 * (pixel & 0xFF);
            std::uint32_t value = scaled / 1000;
            const std::uint32_t rest = scaled % 1000;
            // A scaled 28500 stays 28, 29500 becomes 30. White is 255000 with no rest, so the
            // value never passes 255.
            if (rest > 500 || (rest == 500 && value % 2 == 1)) {
                ++value;
            }
            *out++ = static_cast<unsigned char>(value);
        }
    }
    return grey;
}

}
