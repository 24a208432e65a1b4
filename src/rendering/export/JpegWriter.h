// JPEG bytes of an opaque raster drawn in Cairo's premultiplied ARGB32 layout.
#pragma once

#include "rendering/scene/pictures/RasterImage.h"

#include <vector>

namespace Orvane::Rendering::JpegWriter {

// Baseline JPEG through libjpeg-turbo at `quality` (1 to 100): YCbCr with 4:2:0 chroma, a JFIF APP0
// segment (density unit 0, density 1 × 1) right after the start marker. Alpha is ignored: the raster
// must be opaque. Fails with std::bad_alloc when memory runs out and std::runtime_error for any other
// refusal of libjpeg (a raster without pixels, or one wider or higher than 65,500 pixels).
std::vector<unsigned char> Encode(const RasterImage& raster, int quality);

}
