// A raster with a scene drawn over its background: the one drawing routine of exports and printer rasters.
#pragma once

#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/pictures/RasterImage.h"

#include <cairo.h>

namespace Orvane::Rendering::SceneRaster {

enum class Background {
    // 00FFFFFF, which premultiplied is all zero.
    TransparentWhite,
    OpaqueWhite,
};

// A raster of `size` cleared to the background, with the scene drawn through `pointsToPixels`
// (SceneDrawing::Draw with crispLimitedBars and the masks). Rasters beyond Cairo's surface limit are
// drawn tile by tile. Fails like SceneDrawing::Draw; every Cairo object is released on the way out.
RasterImage Draw(const Tamsel::Scene& scene, SceneDrawing::PixelSize size, Background background,
    const cairo_matrix_t& pointsToPixels, bool crispLimitedBars, CoverageMaskCache* masks = nullptr);

}
