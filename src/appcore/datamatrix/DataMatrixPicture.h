// The reader's view of a picture: which pixels are dark, and the box of one dark component.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tamsel::DataMatrix {

// Grey or ink bytes with a table of which byte values are dark, so both inputs share one path.
struct Picture {
    const std::uint8_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;
    std::array<bool, 256> DarkValue {};

    bool Dark(int x, int y) const { return DarkValue[Pixels[static_cast<std::ptrdiff_t>(y) * Stride + x]]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
};

struct Point {
    int X = 0;
    int Y = 0;
};

// A candidate region: one connected dark component.
struct Box {
    // Top-left, top-right, bottom-right, bottom-left extreme pixels of the component: the corners of
    // a symbol turned less than about 30°.
    std::array<Point, 4> Corners {};
    // The topmost, rightmost, bottommost and leftmost pixels: the corners of one turned about 30-60°,
    // where the diagonal extremes slide along the sides.
    std::array<Point, 4> AxisCorners {};
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
};

}
