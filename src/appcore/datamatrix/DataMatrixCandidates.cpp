// Connected components of dark pixels (8-neighbourhood) by an explicit stack, with their extreme corners.
#include "DataMatrixDecoding.h"

#include <cstddef>
#include <cstdint>

namespace Tamsel::DataMatrix {

namespace {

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
    if (x + y < topLeft.X + topLeft.Y)
        topLeft = {x, y};
    if (x - y > topRight.X - topRight.Y)
        topRight = {x, y};
    if (x + y > bottomRight.X + bottomRight.Y)
        bottomRight = {x, y};
    if (x - y < bottomLeft.X - bottomLeft.Y)
        bottomLeft = {x, y};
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
            component.box = {{Point {x0, y0}, Point {x0, y0}, Point {x0, y0}, Point {x0, y0}}, x0, y0, x0, y0};
            stack.push_back({x0, y0});
            while (!stack.empty()) {
                const Point pixel = stack.back();
                stack.pop_back();
                Extend(component, pixel.X, pixel.Y);
                for (int dy = -1; dy <= 1; ++dy) {
                    const int y = pixel.Y + dy;
                    if (y < 0 || y >= height)
                        continue;
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = pixel.X + dx;
                        if (x < 0 || x >= width)
                            continue;
                        const std::size_t index = static_cast<std::size_t>(y) * width + x;
                        if (visited[index] || !picture.Dark(x, y))
                            continue;
                        visited[index] = 1;
                        stack.push_back({x, y});
                    }
                }
            }
            const Box& box = component.box;
            if (box.Width() >= 8 && box.Height() >= 8
                && component.pixels >= static_cast<long long>(box.Right - box.Left) + (box.Bottom - box.Top) + 1)
                candidates.push_back(box);
        }
    }
    return candidates;
}

}
