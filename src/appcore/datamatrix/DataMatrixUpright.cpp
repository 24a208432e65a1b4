// Reading a symbol that stands along the picture's axes: orientation by its solid sides, then every size.
#include "DataMatrixDecoding.h"

#include "DataMatrixGrid.h"
#include "DataMatrixSizes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tamsel::DataMatrix {

namespace {

// Share of dark pixels a side needs to count as solid, which leaves room for some print or scan
// damage. An alternating timing side stays near one half.
constexpr double SolidSide = 0.9;
// Largest relative difference between the proportions of the box and those of a symbol size.
constexpr double UprightRatioTolerance = 0.12;

// More than half of the pixels read around each module centre decide it; the window is a fifth of a module.
Grid Sample(const Picture& picture, const Box& box, int rows, int cols)
{
    // Kept fractional, so that rounding does not add up across the symbol and move the far modules
    // off their centres.
    const double moduleWidth = static_cast<double>(box.Width()) / cols;
    const double moduleHeight = static_cast<double>(box.Height()) / rows;
    // Zero for modules under 5 pixels, where only the centre pixel is read.
    const int t = std::max(0, static_cast<int>(std::floor(moduleHeight / 5)));
    const int u = std::max(0, static_cast<int>(std::floor(moduleWidth / 5)));
    Grid grid(rows, cols);
    for (int i = 0; i < rows; ++i) {
        const int y = box.Top + static_cast<int>((i + 0.5) * moduleHeight);
        for (int j = 0; j < cols; ++j) {
            const int x = box.Left + static_cast<int>((j + 0.5) * moduleWidth);
            int dark = 0;
            int read = 0;
            // Visits -t, 0 and t, so a window has up to 9 pixels however large the module. The
            // step is at least 1, as a step of 0 would never end the loop.
            for (int dy = -t; dy <= t; dy += std::max(t, 1)) {
                for (int dx = -u; dx <= u; dx += std::max(u, 1)) {
                    ++read;
                    // A pixel outside the picture still counts as read, and so as light.
                    if (picture.Inside(x + dx, y + dy) && picture.Dark(x + dx, y + dy))
                        ++dark;
                }
            }
            grid.Set(i, j, 2 * dark > read);
        }
    }
    return grid;
}

}

double Fill(const Picture& picture, int x0, int y0, int x1, int y1)
{
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    // A line of a single point has n = 0; dividing by at least 1 keeps the interpolation defined.
    const int steps = std::max(n, 1);
    int dark = 0;
    for (int i = 0; i <= n; ++i) {
        const int x = x0 + (x1 - x0) * i / steps;
        const int y = y0 + (y1 - y0) * i / steps;
        if (picture.Inside(x, y) && picture.Dark(x, y))
            ++dark;
    }
    // Both ends are included, hence n + 1 points.
    return static_cast<double>(dark) / (n + 1);
}

// Finds which two adjacent sides are solid and returns the count of quarter turns to pass to Turn,
// 0 meaning left and bottom. If more than two sides are solid, the first matching pair wins, so a
// filled block gives 0.
std::optional<int> Turns(const Picture& picture, const Box& box, int inset)
{
    const int l = box.Left + inset;
    const int t = box.Top + inset;
    const int r = box.Right - inset;
    const int b = box.Bottom - inset;
    const bool left = Fill(picture, l, t, l, b) >= SolidSide;
    const bool right = Fill(picture, r, t, r, b) >= SolidSide;
    const bool top = Fill(picture, l, t, r, t) >= SolidSide;
    const bool bottom = Fill(picture, l, b, r, b) >= SolidSide;
    if (left && bottom)
        return 0;
    if (bottom && right)
        return 1;
    if (right && top)
        return 2;
    if (top && left)
        return 3;
    return std::nullopt;
}

std::optional<std::string> Decode(const Picture& picture, const Box& box)
{
    std::optional<int> turns = Turns(picture, box, 0);
    // A ragged outermost pixel line can miss the threshold, so the sides are measured again one
    // pixel further in.
    if (!turns)
        turns = Turns(picture, box, 1);
    if (!turns)
        return std::nullopt;
    const double boxRatio = static_cast<double>(box.Width()) / box.Height();
    for (const SymbolSize& size : Sizes()) {
        // After an odd number of quarter turns the symbol lies on its side, so its rows run across
        // the picture: an 8 × 18 size is compared as 8 across and 18 down.
        const bool odd = *turns % 2 == 1;
        const int across = odd ? size.Rows : size.Cols;
        const int down = odd ? size.Cols : size.Rows;
        // Several sizes can share the same proportions, all squares for example, so this only
        // narrows the choice; the first size that yields text is taken. The box also needs at
        // least one pixel per module in each direction.
        if (std::abs(boxRatio / (static_cast<double>(across) / down) - 1) > UprightRatioTolerance
            || box.Width() < across || box.Height() < down)
            continue;
        const Grid grid = Turn(Sample(picture, box, down, across), *turns);
        if (std::optional<std::string> text = DecodeGrid(grid, size))
            return text;
    }
    return std::nullopt;
}

}
