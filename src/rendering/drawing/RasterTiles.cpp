// Drawing into a raster of any size the raster cap allows, within Cairo's limit on image surfaces.
#include "rendering/drawing/RasterTiles.h"

#include "rendering/drawing/CairoHandles.h"

#include <algorithm>

namespace Orvane::Rendering::RasterTiles {

void Draw(RasterImage& raster, const std::function<void(cairo_t*)>& draw)
{
    for (std::int32_t top = 0; top < raster.Height(); top += MaxTileSide) {
        // A raster 40000 pixels wide gets tiles 32767 and 7233 wide. One without pixels never
        // reaches draw.
        for (std::int32_t left = 0; left < raster.Width(); left += MaxTileSide) {
            const std::int32_t width = std::min(MaxTileSide, raster.Width() - left);
            const std::int32_t height = std::min(MaxTileSide, raster.Height() - top);
            auto* origin = reinterpret_cast<unsigned char*>(raster.Row(top) + left);
            // The stride is the whole raster's, so each row of the tile steps over the pixels of
            // its neighbours.
            const Cairo::Surface surface = Cairo::Own(
                cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_ARGB32, width, height, raster.Stride()));
            const Cairo::Context context = Cairo::Own(cairo_create(surface.get()));
            cairo_translate(context.get(), -double(left), -double(top));
            draw(context.get());
            cairo_surface_flush(surface.get());
            // A Cairo context keeps its first error and ignores later drawing, so one check after
            // draw covers all its calls on the context.
            Cairo::Require(cairo_status(context.get()));
        }
    }
}

}
