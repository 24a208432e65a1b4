// The ink and visible rectangles of a decoded picture.
#include "rendering/scene/pictures/RasterBounds.h"

#include <algorithm>

namespace Orvane::Rendering {

namespace {

// Finds two rectangles in one pass over a picture's alpha: the whole-pixel extent of anything
// inked, and the span between pixel centres of what is opaque enough to count as visible. Both
// grow as integer bounds and become floats only at the end, where a picture without visible pixels
// gets its centre point instead.
constexpr std::uint32_t InkAlpha = 1;
constexpr std::uint32_t VisibleAlpha = 3;

// Pixel bounds, right and bottom exclusive, starting empty at (width, height, 0, 0).
struct PixelBounds {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    void Widen(std::int32_t x, std::int32_t y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        // One past the pixel, so a lone pixel at x = 3 gives left 3 and right 4.
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
};

}

RasterBounds RasterBounds::Measure(const RasterImage& image)
{
    PixelBounds ink{image.Width(), image.Height()};
    PixelBounds visible{image.Width(), image.Height()};
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        const std::uint32_t* row = image.Row(y);
        for (std::int32_t x = 0; x < image.Width(); ++x) {
            const std::uint32_t alpha = row[x] >> 24;
            if (alpha >= InkAlpha) {
                ink.Widen(x, y);
            }
            if (alpha >= VisibleAlpha) {
                visible.Widen(x, y);
            }
        }
    }
    RasterBounds bounds;
    // Without a hit, right is still 0 and left the full width, so the test fails; a hit widens
    // both axes, so testing one is enough.
    if (ink.right > ink.left) {
        bounds.ink = {float(ink.left), float(ink.top), float(ink.right), float(ink.bottom)};
    }
    if (visible.right > visible.left && visible.bottom > visible.top) {
        // Half a pixel inwards on each side: columns 2 to 5 are held as 2 and 6 and give 2.5 and
        // 5.5.
        bounds.visible = {float(visible.left) + 0.5f, float(visible.top) + 0.5f, float(visible.right) - 0.5f,
            float(visible.bottom) - 0.5f};
    } else {
        const float centreX = float(image.Width()) / 2;
        const float centreY = float(image.Height()) / 2;
        bounds.visible = {centreX, centreY, centreX, centreY};
    }
    return bounds;
}

}
