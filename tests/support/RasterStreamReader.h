// Every page of a CUPS or PWG raster stream, read back by libcupsimage itself.
#pragma once

#include "support/RgbPicture.h"

#include <array>
#include <string>
#include <vector>

namespace TestSupport {

// The header fields the tests compare, and the page's pixels.
struct RasterPage {
    std::array<unsigned, 2> PageSize {};
    std::array<unsigned, 2> HWResolution {};
    // CUPS: points, left, bottom, right, top. PWG: ImageBoxLeft, Top, Right, Bottom in pixels.
    std::array<unsigned, 4> ImagingBoundingBox {};
    std::array<unsigned, 4> PwgImageBox {};
    unsigned BitsPerColor = 0;
    unsigned BitsPerPixel = 0;
    unsigned BytesPerLine = 0;
    // cups_cspace_t and cups_order_t values.
    unsigned ColorSpace = 0;
    unsigned ColorOrder = 0;
    unsigned NumCopies = 0;
    std::string PageSizeName;
    // Width and Height are cupsWidth and cupsHeight; only 24-bit chunked pages hold pixels here.
    RgbPicture Pixels;
};

// Every page in order; std::runtime_error when the stream is not a raster stream or a page is cut short.
std::vector<RasterPage> ReadRasterPages(const std::string& stream);

}
