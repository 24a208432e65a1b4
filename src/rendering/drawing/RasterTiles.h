// Drawing into a raster of any size the raster cap allows, within Cairo's limit on image surfaces.
#pragma once

#include "rendering/scene/pictures/RasterImage.h"

#include <cairo.h>

#include <cstdint>
#include <functional>

namespace Orvane::Rendering::RasterTiles {

// Cairo refuses image surfaces wider or higher than this; rasters under the cap may be larger.
inline constexpr std::int32_t MaxTileSide = 32767;

// Calls `draw` once for each tile of at most MaxTileSide × MaxTileSide pixels, left to right and top
// to bottom, with a context on that part of the raster (sharing its pixels) whose transform maps
// raster pixels to the tile. Drawing is the same in every tile, since the tiles lie at whole pixels.
// The contexts and surfaces are destroyed before each next tile and on every way out.
void Draw(RasterImage& raster, const std::function<void(cairo_t*)>& draw);

}
