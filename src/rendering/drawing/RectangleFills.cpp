// Neighbouring rectangle fills of one paint drawn by one Cairo fill, with the pixels separate fills give.
#include "rendering/drawing/RectangleFills.h"

#include "rendering/drawing/PathReplay.h"
#include "rendering/geometry/PathBounds.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Rendering {

namespace {

    // Far beyond the largest raster, and well inside the range of long.
    constexpr double FarthestPixel = 1e9;

    // True for scaling, mirroring and shifting, and for quarter turns, which swap the axes. Under
    // these a rectangle stays upright in device pixels.
    bool KeepsAxes(cairo_t* canvas)
    {
        cairo_matrix_t matrix;
        cairo_get_matrix(canvas, &matrix);
        return (matrix.xy == 0 && matrix.yx == 0) || (matrix.xx == 0 && matrix.yy == 0);
    }

}

void SetColour(cairo_t* canvas, std::uint32_t argb)
{
    // For 0xFF336699 the red byte 0x33 is 51, which gives 0.2, and alpha gives 1.
    const auto channel = [argb](int shift) { return double(argb >> shift & 0xFF) / 255.0; };
    cairo_set_source_rgba(canvas, channel(16), channel(8), channel(0), channel(24));
}

RectangleFills::RectangleFills(cairo_t* canvas)
    : canvas_(canvas)
    , axisAligned_(KeepsAxes(canvas))
{
}

// On false nothing has been added and earlier rectangles still wait, so the caller must flush
// before drawing this outline itself to keep the order.
bool RectangleFills::Add(std::shared_ptr<const Geometry::Path> outline, std::uint32_t argb, cairo_antialias_t antialias)
{
    if (!axisAligned_) {
        return false;
    }
    const std::optional<Geometry::RectF> rect = Geometry::AsRectangle(*outline);
    const std::optional<PixelBox> box = rect ? PixelsOf(*rect) : std::nullopt;
    if (!box) {
        return false;
    }
    // One fill has one colour and one anti-aliasing mode. Rectangles that share a pixel must stay
    // apart too: two opaque fills covering half of it each blend to 75 percent, while a joint fill
    // could cover it whole.
    if (argb != argb_ || antialias != antialias_ || TouchesGathered(*box)) {
        Flush();
    }
    argb_ = argb;
    antialias_ = antialias;
    outlines_.push_back(std::move(outline));
    boxes_.push_back(*box);
    return true;
}

// The outlines are placed by the transform in force now, but their boxes were worked out in Add,
// so the transform must not change in between.
void RectangleFills::Flush()
{
    if (outlines_.empty()) {
        return;
    }
    cairo_new_path(canvas_);
    // The rectangles do not overlap, so either rule covers the same area.
    cairo_set_fill_rule(canvas_, CAIRO_FILL_RULE_WINDING);
    for (const std::shared_ptr<const Geometry::Path>& outline : outlines_) {
        AppendPath(canvas_, *outline);
    }
    cairo_set_antialias(canvas_, antialias_);
    SetColour(canvas_, argb_);
    cairo_fill(canvas_);
    outlines_.clear();
    boxes_.clear();
}

std::optional<RectangleFills::PixelBox> RectangleFills::PixelsOf(const Geometry::RectF& rect) const
{
    double left = HUGE_VAL;
    double top = HUGE_VAL;
    double right = -HUGE_VAL;
    double bottom = -HUGE_VAL;
    // A mirrored or turned canvas can make any corner the leftmost or topmost, so all four are
    // compared.
    for (const auto& [userX, userY] : {std::pair{rect.left, rect.top}, std::pair{rect.right, rect.top},
                                       std::pair{rect.left, rect.bottom}, std::pair{rect.right, rect.bottom}}) {
        double x = userX;
        double y = userY;
        cairo_user_to_device(canvas_, &x, &y);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    // Written as a negated test so that NaN is refused too. It also keeps the rounding below
    // within the range of long.
    if (!(left > -FarthestPixel && right < FarthestPixel && top > -FarthestPixel && bottom < FarthestPixel)) {
        return std::nullopt;
    }
    // Every pixel the rectangle reaches, and one more around it.
    return PixelBox{std::lround(std::floor(left)) - 1, std::lround(std::floor(top)) - 1, std::lround(std::ceil(right)) + 1,
            std::lround(std::ceil(bottom)) + 1};
}

// Right and bottom are exclusive. A rectangle from 2.3 to 5.6 has the box 1 to 7; one starting at
// 8 has a box from 7 and does not touch it, while one starting at 7.9 has a box from 6 and does.
bool RectangleFills::TouchesGathered(const PixelBox& box) const
{
    return std::any_of(boxes_.begin(), boxes_.end(), [&box](const PixelBox& other) {
        return box.left < other.right && other.left < box.right && box.top < other.bottom && other.top < box.bottom;
    });
}

}
