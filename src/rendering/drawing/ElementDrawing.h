// The two kinds of element parts that a scene draws: vector paths and pictures.
#pragma once

#include "rendering/drawing/MaskedFills.h"
#include "rendering/drawing/RectangleFills.h"
#include "rendering/scene/model/SceneImage.h"
#include "rendering/scene/model/ScenePath.h"

#include <cairo.h>

namespace Orvane::Rendering::ElementDrawing {

// Fills the path, or strokes it when it has a stroke width, in its colour. Anti-aliased, except a
// DataBar Limited bar that is a plain rectangle when crispLimitedBars is set. A rectangle fill may
// wait in `rectangles` to be drawn with its neighbours; drawing anything else flushes them first.
// Other fills go through `masks` where it can draw them. Path data that does not read fails with
// ScenePath::Parse's error.
void Path(cairo_t* canvas, const Tamsel::ScenePath& path, bool crispLimitedBars, RectangleFills& rectangles,
    MaskedFills& masks);

// Fills the outline with its fill rule, or strokes it when strokeWidth is positive (butt caps, miter
// joins, miter limit 4), in the colour given as 0xAARRGGBB, with the canvas's anti-aliasing.
void Ink(cairo_t* canvas, const Geometry::Path& outline, std::uint32_t argb, float strokeWidth);

// Draws the picture stretched into its frame, turned about the frame's centre, mirrored inside the
// turn, clipped to its clip outline; linear filtering, edges clamped. A frame without area draws
// nothing. A picture already freed fails with ObjectDisposedError "RasterAsset".
void Image(cairo_t* canvas, const Tamsel::SceneImage& image);

// Intersects the canvas's clip with the outline in the current user space, anti-aliased, under the
// outline's fill rule.
void ClipTo(cairo_t* canvas, const Geometry::Path& outline);

}
