// Connected components of dark pixels (8-neighbourhood) by an explicit stack, with their extreme corners.
#include "DataMatrixDecoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Tamsel::DataMatrix {

namespace {

// Finds the places in a picture where a symbol may lie. Candidates scans row by row for a dark
// pixel not yet visited, floods its component with an explicit stack, and hands each pixel to
// Extend, which widens the bounding box and moves the extreme points. All floods share one visited
// table, so a pixel belongs to a single component. Components too small or too sparse are dropped,
// and the rest are returned in the order the scan met them.
struct Component {
    Box box;
    long long pixels = 0;
};

// The four extreme points, each replaced only by a strictly better pixel.
void Extend(Component& component, int x, int y)
{
    Box& box = component.box;
    ++component.pixels;
    box.Left = std::min(box.Left, x);
    box.Right = std::max(box.Right, x);
    box.Top = std::min(box.Top, y);
    box.Bottom = std::max(box.Bottom, y);
    Point& topLeft = box.Corners[0];
    Point& topRight = box.Corners[1];
    Point& bottomRight = box.Corners[2];
    Point& bottomLeft = box.Corners[3];
    // With y growing downwards, the smallest x + y lies towards the top left and the largest x - y
    // towards the top right. These diagonal extremes are the corners of an upright symbol.
    if (x + y < topLeft.X + topLeft.Y)
        topLeft = {x, y};
    if (x - y > topRight.X - topRight.Y)
        topRight = {x, y};
    if (x + y > bottomRight.X + bottomRight.Y)
        bottomRight = {x, y};
    if (x - y < bottomLeft.X - bottomLeft.Y)
        bottomLeft = {x, y};
    // The points furthest along each axis are the tips of a symbol turned by about 45 degrees,
    // where the diagonal extremes would fall somewhere along its sides.
    Point& top = box.AxisCorners[0];
    Point& right = box.AxisCorners[1];
    Point& bottom = box.AxisCorners[2];
    Point& left = box.AxisCorners[3];
    if (y < top.Y)
        top = {x, y};
    if (x > right.X)
        right = {x, y};
    if (y > bottom.Y)
        bottom = {x, y};
    if (x < left.X)
        left = {x, y};
}

}

std::vector<Box> Candidates(const Picture& picture)
{
    const int width = picture.Width;
    const int height = picture.Height;
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::vector<Point> stack;
    std::vector<Box> candidates;
    for (int y0 = 0; y0 < height; ++y0) {
        // Most pixels are paper: the row is scanned through the dark table alone.
        const std::uint8_t* row = picture.Pixels + static_cast<std::ptrdiff_t>(y0) * picture.Stride;
        for (int x0 = 0; x0 < width; ++x0) {
            if (!picture.DarkValue[row[x0]])
                continue;
            const std::size_t start = static_cast<std::size_t>(y0) * width + x0;
            if (visited[start])
                continue;
            visited[start] = 1;
            Component component;
            const Point first {x0, y0};
            // The starting pixel seeds the edges and all eight points, so Extend compares against
            // real pixels from its first call.
            component.box = {{first, first, first, first}, {first, first, first, first}, x0, y0, x0, y0};
            stack.push_back({x0, y0});
            while (!stack.empty()) {
                const Point pixel = stack.back();
                stack.pop_back();
                Extend(component, pixel.X, pixel.Y);
                // Neighbours in the order dy = -1, 0, +1, dx = -1, 0, +1; the order decides the corners.
                const int xFirst = std::max(pixel.X - 1, 0);
                const int xLast = std::min(pixel.X + 1, width - 1);
                for (int y = std::max(pixel.Y - 1, 0); y <= std::min(pixel.Y + 1, height - 1); ++y) {
                    const std::uint8_t* pixels = picture.Pixels + static_cast<std::ptrdiff_t>(y) * picture.Stride;
                    std::uint8_t* seen = visited.data() + static_cast<std::size_t>(y) * width;
                    for (int x = xFirst; x <= xLast; ++x) {
                        if (seen[x] || !picture.DarkValue[pixels[x]])
                            continue;
                        // Marked when pushed, not when popped; otherwise several neighbours could
                        // push the same pixel and it would be counted more than once.
                        seen[x] = 1;
                        stack.push_back({x, y});
                    }
                }
            }
            const Box& box = component.box;
            // The pixel minimum is that of an L one pixel wide along two sides: a box from 0 to 9
            // in both directions needs 9 + 9 + 1 = 19.
            if (box.Width() >= 8 && box.Height() >= 8
                && component.pixels >= static_cast<long long>(box.Right - box.Left) + (box.Bottom - box.Top) + 1)
                candidates.push_back(box);
        }
    }
    return candidates;
}

}
