// Pixels read back from a printed page: rows of 8-bit red, green, blue, top first, no padding.
#pragma once

#include <cstdint>
#include <vector>

namespace TestSupport {

struct RgbPicture {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<unsigned char> Rgb;

    friend bool operator==(const RgbPicture&, const RgbPicture&) = default;
};

}
