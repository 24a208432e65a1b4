// Polygons of the ink test in millimetres: their bounding box and the even-odd inside test.
#pragma once

#include "barcode/BarcodePoint.h"

#include <optional>
#include <span>

namespace Orvane::Rendering::InkPolygon {

struct Bounds {
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;
};

// The smallest box around the points; none for no points. A NaN coordinate makes that side of the
// box NaN, so the box has no area.
std::optional<Bounds> BoundsOf(std::span<const Tamsel::BarcodePoint> polygon);

// Even-odd crossing rule over the edges from each point to the next, the last joined to the first:
// every edge that spans the point's horizontal line and crosses it to the right of the point toggles
// the answer.
bool Contains(std::span<const Tamsel::BarcodePoint> polygon, double x, double y);

}
