// Neighbouring rectangle fills of one paint drawn by one Cairo fill, with the pixels separate fills give.
#pragma once

#include "rendering/geometry/Path.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Orvane::Rendering {

// Linear barcodes are dozens of bar rectangles, and each Cairo fill has a fixed cost well above that
// of a small rectangle. Cairo fills a path of axis-aligned rectangles box by box, so while no pixel
// is touched by two of them, one fill of all gives each pixel the coverage it gets from the one
// rectangle that touches it: the same pixels as filling them one after another. Rectangles are
// gathered only under a device transform that keeps them axis-aligned, and only while their pixels,
// with one pixel to spare, stay apart. Nothing is drawn until Flush.
class RectangleFills {
public:
    explicit RectangleFills(cairo_t* canvas);

    RectangleFills(const RectangleFills&) = delete;
    RectangleFills& operator=(const RectangleFills&) = delete;

    // Gathers the rectangle outline for a fill in the colour (premultiplied later by Cairo) with the
    // antialiasing, drawing what was gathered first when the new one cannot join it. False, with
    // nothing gathered, when the outline cannot be gathered: it is not a rectangle, the canvas turns
    // rectangles askew, or its pixels lie beyond any raster.
    bool Add(std::shared_ptr<const Geometry::Path> outline, std::uint32_t argb, cairo_antialias_t antialias);

    // Fills what was gathered, in its colour; leaves the context's source, antialiasing and fill
    // rule set for that fill.
    void Flush();

private:
    struct PixelBox {
        long left;
        long top;
        long right;
        long bottom;
    };

    std::optional<PixelBox> PixelsOf(const Geometry::RectF& rect) const;
    bool TouchesGathered(const PixelBox& box) const;

    cairo_t* canvas_;
    bool axisAligned_;
    std::uint32_t argb_ = 0;
    cairo_antialias_t antialias_ = CAIRO_ANTIALIAS_DEFAULT;
    std::vector<std::shared_ptr<const Geometry::Path>> outlines_;
    std::vector<PixelBox> boxes_;
};

// Sets the context's source to the colour, given as 0xAARRGGBB.
void SetColour(cairo_t* canvas, std::uint32_t argb);

}
