// PNG bytes of a raster drawn in Cairo's premultiplied ARGB32 layout.
#pragma once

#include "rendering/scene/pictures/RasterImage.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Orvane::Rendering::PngWriter {

// 8 bits per channel: RGB when `opaque` (alpha is dropped), else RGBA with the alpha divided out
// again, rounded to nearest. zlib's default level, libpng's adaptive filters, no further chunks.
// Fails with std::bad_alloc when memory runs out and std::runtime_error for any other refusal of
// libpng (a raster without pixels, for one).
std::vector<unsigned char> Encode(const RasterImage& raster, bool opaque);

// Row y of a width × height raster in the same layout, asked once for each row, top to bottom.
using RowSource = std::function<const std::uint32_t*(std::int32_t y)>;
// Encode for a raster given row by row, so that it need not exist whole. Failures of `rows` pass.
std::vector<unsigned char> Encode(std::int32_t width, std::int32_t height, const RowSource& rows, bool opaque);

}
