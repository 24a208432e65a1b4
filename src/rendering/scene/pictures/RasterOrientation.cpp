// Turns decoded pixels upright by their EXIF origin.
#include "rendering/scene/pictures/RasterOrientation.h"

#include <algorithm>
#include <cstddef>

namespace Orvane::Rendering {

namespace {

enum class Shift { None, Width, Height };

// The affine matrix (scaleX, skewX, transX; skewY, scaleY, transY) that maps stored pixels onto the
// upright picture; translations are the stored width or height.
struct OriginMatrix {
    int scaleX;
    int skewX;
    Shift transX;
    int skewY;
    int scaleY;
    Shift transY;
};

constexpr OriginMatrix Matrices[] = {
    {1, 0, Shift::None, 0, 1, Shift::None}, // 1 as stored
    {-1, 0, Shift::Width, 0, 1, Shift::None}, // 2 mirrored left-right
    {-1, 0, Shift::Width, 0, -1, Shift::Height}, // 3 turned 180°
    {1, 0, Shift::None, 0, -1, Shift::Height}, // 4 mirrored top-bottom
    {0, 1, Shift::None, 1, 0, Shift::None}, // 5 transposed
    {0, -1, Shift::Height, 1, 0, Shift::None}, // 6 turned 90° clockwise
    {0, -1, Shift::Height, -1, 0, Shift::Width}, // 7 transverse
    {0, 1, Shift::None, -1, 0, Shift::Width}, // 8 turned 90° counter-clockwise
};

// The pixel whose centre the matrix row maps the centre of (x, y) to. Each row has one coefficient
// of ±1, so with a = −1 the centre x + ½ lands on t − x − ½, the centre of pixel t − 1 − x.
std::int32_t Target(int onX, int onY, std::int32_t shift, std::int32_t x, std::int32_t y)
{
    return onX * x + onY * y + shift + (onX + onY < 0 ? -1 : 0);
}

std::int32_t ShiftOf(Shift shift, const RasterImage& image)
{
    switch (shift) {
    case Shift::Width:
        return image.Width();
    case Shift::Height:
        return image.Height();
    case Shift::None:
        break;
    }
    return 0;
}

}

RasterImage Oriented(RasterImage decoded, int origin)
{
    if (origin <= 1 || origin > 8) {
        return decoded;
    }
    const OriginMatrix& matrix = Matrices[origin - 1];
    const bool turned = origin >= 5;
    RasterImage upright(turned ? decoded.Height() : decoded.Width(), turned ? decoded.Width() : decoded.Height());
    const std::int32_t shiftX = ShiftOf(matrix.transX, decoded);
    const std::int32_t shiftY = ShiftOf(matrix.transY, decoded);
    // Walked in square tiles: a turn writes down columns, which row by row would miss the cache on
    // nearly every pixel of a large picture.
    constexpr std::int32_t Tile = 64;
    for (std::int32_t tileY = 0; tileY < decoded.Height(); tileY += Tile) {
        const std::int32_t endY = std::min(tileY + Tile, decoded.Height());
        for (std::int32_t tileX = 0; tileX < decoded.Width(); tileX += Tile) {
            const std::int32_t endX = std::min(tileX + Tile, decoded.Width());
            for (std::int32_t y = tileY; y < endY; ++y) {
                const std::uint32_t* row = decoded.Row(y);
                for (std::int32_t x = tileX; x < endX; ++x) {
                    const std::int32_t toX = Target(matrix.scaleX, matrix.skewX, shiftX, x, y);
                    const std::int32_t toY = Target(matrix.skewY, matrix.scaleY, shiftY, x, y);
                    upright.Row(toY)[toX] = row[x];
                }
            }
        }
    }
    return upright;
}

}
