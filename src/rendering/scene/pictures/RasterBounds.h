// The ink and visible rectangles of a decoded picture.
#pragma once

#include "rendering/geometry/Path.h"
#include "rendering/scene/pictures/RasterImage.h"

namespace Orvane::Rendering {

struct RasterBounds {
    // Pixels with alpha ≥ 1, right and bottom exclusive; all zero when there is none.
    Geometry::RectF ink;
    // Centres of the outermost pixels with alpha ≥ 3; the picture's centre point when there is none.
    Geometry::RectF visible;

    static RasterBounds Measure(const RasterImage& image);
};

}
