// A device-independent bitmap for printers: 32-bit BGRA rows top first, with its BITMAPINFOHEADER.
#pragma once

#include "rendering/scene/pictures/RasterImage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

// A value record; the application copies it field by field into its own bitmap type.
struct DibImage {
    // The digest of the page (or of the scene, for a band) the pixels show.
    std::string SceneHash;
    std::string PixelFormat;
    // Height rows of Stride bytes, top row first; each pixel blue, green, red, alpha.
    std::vector<unsigned char> Bytes;
    // BITMAPINFOHEADER, little-endian.
    std::array<unsigned char, 40> BitmapInfo {};
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // 4 × Width: rows follow each other directly.
    std::int32_t Stride = 0;
    bool TopDown = true;

    friend bool operator==(const DibImage&, const DibImage&) = default;

    // Every printer raster is drawn over opaque white, so alpha is 255 everywhere.
    static constexpr std::string_view OpaquePixelFormat = "BGRA8 opaque white";

    // Rows firstRow to firstRow + rowCount − 1 of an opaque raster, with the header of a top-down
    // 32-bit bitmap of that many rows at the resolution. The rows must lie within the raster.
    static DibImage FromRows(const RasterImage& raster, std::int32_t firstRow, std::int32_t rowCount, double dpiX,
        double dpiY, std::string sceneHash);

    // dpi / 0.0254 rounded to nearest, ties to even; 2,147,483,647 from 2^31 on.
    static std::int32_t PixelsPerMetre(double dpi);
};

}
