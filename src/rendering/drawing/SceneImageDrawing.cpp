// Draws one picture of a scene.
#include "rendering/drawing/ElementDrawing.h"

#include "core/services/ObjectDisposedError.h"
#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/PathReplay.h"

#include <cmath>
#include <numbers>

namespace Orvane::Rendering::ElementDrawing {

namespace {

    // A singular or non-finite transform would put the caller's canvas into Cairo's lasting error
    // state; such a frame covers no pixels anyway.
    bool Drawable(const Tamsel::SceneImage& image)
    {
        return std::isfinite(image.X) && std::isfinite(image.Y) && std::isfinite(image.Angle) && std::isfinite(image.W)
            && std::isfinite(image.H) && image.W > 0 && image.H > 0;
    }

    // Cairo only reads the pixels through this surface.
    Cairo::Surface PictureSurface(const RasterImage& picture)
    {
        auto* pixels = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(picture.Pixels().data()));
        return Cairo::Own(cairo_image_surface_create_for_data(
            pixels, CAIRO_FORMAT_ARGB32, picture.Width(), picture.Height(), picture.Stride()));
    }

}

void ClipTo(cairo_t* canvas, const Geometry::Path& outline)
{
    ReplayPath(canvas, outline);
    cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
    cairo_clip(canvas);
}

void Image(cairo_t* canvas, const Tamsel::SceneImage& image)
{
    const RasterImage* picture = image.Asset ? image.Asset->Image() : nullptr;
    if (picture == nullptr) {
        throw Tamsel::ObjectDisposedError("RasterAsset");
    }
    if (!Drawable(image) || picture->Width() == 0 || picture->Height() == 0) {
        return;
    }
    const Cairo::Surface surface = PictureSurface(*picture);
    const Cairo::Pattern pattern = Cairo::Own(cairo_pattern_create_for_surface(surface.get()));
    // Plain bilinear interpolation at every scale, as linear filtering without mipmaps does;
    // CAIRO_FILTER_GOOD would average boxes of pixels when shrinking. Edge pixels are repeated
    // outward so that the picture's border is not blended with transparency.
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);

    const Cairo::SavedState state(canvas);
    if (image.ClipSvg) {
        ClipTo(canvas, *image.Clip());
    }
    const float centreX = image.X + 0.5f * image.W;
    const float centreY = image.Y + 0.5f * image.H;
    cairo_translate(canvas, centreX, centreY);
    cairo_rotate(canvas, double(image.Angle) * std::numbers::pi / 180.0);
    cairo_translate(canvas, -double(centreX), -double(centreY));
    if (image.MirrorX) {
        cairo_translate(canvas, centreX, centreY);
        cairo_scale(canvas, -1, 1);
        cairo_translate(canvas, -double(centreX), -double(centreY));
    }
    cairo_translate(canvas, image.X, image.Y);
    cairo_scale(canvas, double(image.W) / picture->Width(), double(image.H) / picture->Height());
    cairo_set_source(canvas, pattern.get());
    cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
    cairo_new_path(canvas);
    cairo_rectangle(canvas, 0, 0, picture->Width(), picture->Height());
    cairo_fill(canvas);
}

}
