// A PNG's size and pixels as Cairo decodes it, for tests that look at pictures made as PNG bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PngPixels {

struct Decoded {
    // Both 0 when the bytes are no PNG Cairo reads.
    int Width = 0;
    int Height = 0;
    // Premultiplied native-endian ARGB, row by row, as Cairo holds it.
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

Decoded Decode(const std::vector<unsigned char>& png);

}
