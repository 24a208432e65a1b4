// The raster of the ink test: its resolution for a region of the label, and one element drawn into it.
#pragma once

#include "rendering/scene/pictures/RasterImage.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <string_view>

namespace Orvane::Rendering {

struct InkRaster {
    // At most 4 pixels a point (288 dpi), less where the region's longer side would pass 2048 pixels.
    static constexpr double MaxScale = 4;
    static constexpr std::int32_t MaxSide = 2048;
    // Two 4-byte bitmaps of 2048 × 2048 pixels.
    static constexpr std::int64_t MaxBytes = 33'554'432;
    // A pixel with a lower alpha (of 255) leaves no visible mark.
    static constexpr std::uint32_t MinInkAlpha = 3;

    // Pixels a point.
    double Scale = 0;
    std::int32_t Columns = 0;
    std::int32_t Rows = 0;

    // The raster for a region of widthMM × heightMM (both positive): each side ceiling(side in points
    // × Scale), at least 1. "QUALITY_GEOMETRY_CAP" (empty field) when a side passes 2048 pixels or
    // two bitmaps would pass 32 MiB, which only rounding can bring about.
    static InkRaster For(double widthMM, double heightMM);

    // A transparent bitmap of the raster's size with the element's paths and shown pictures drawn in
    // it, the region's top-left corner (leftMM, topMM) at the bitmap's top-left corner.
    RasterImage Draw(const Tamsel::Scene& scene, std::string_view elementId, double leftMM, double topMM) const;

    static bool Inked(std::uint32_t pixel) noexcept { return pixel >> 24 >= MinInkAlpha; }
};

}
