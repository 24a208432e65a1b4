// Reading a rotated symbol: a frame from two sides at one corner, one pixel per module along it.
#include "DataMatrixDecoding.h"

#include "DataMatrixGrid.h"
#include "DataMatrixSizes.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <limits>

namespace Tamsel::DataMatrix {

namespace {

constexpr double ShortestSide = 15;
// |cos| of the angle between the two sides: beyond this they are not nearly perpendicular.
constexpr double PerpendicularTolerance = 0.08;
constexpr double TiltedRatioTolerance = 0.09;

struct Frame {
    // Unit direction: p = x c + y s, q = x s − y c, and back the same way.
    double c = 0;
    double s = 0;
    double minP = 0;
    double minQ = 0;
    double width = 0;
    double height = 0;
};

std::optional<Frame> FrameAt(const std::array<Point, 4>& corners, int origin)
{
    const Point o = corners[static_cast<std::size_t>(origin)];
    const Point previous = corners[static_cast<std::size_t>((origin + 3) % 4)];
    const Point next = corners[static_cast<std::size_t>((origin + 1) % 4)];
    const double ux = previous.X - o.X;
    const double uy = previous.Y - o.Y;
    const double vx = next.X - o.X;
    const double vy = next.Y - o.Y;
    const double uLength = std::hypot(ux, uy);
    const double vLength = std::hypot(vx, vy);
    if (uLength < ShortestSide || vLength < ShortestSide
        || std::abs(ux * vx + uy * vy) > PerpendicularTolerance * uLength * vLength)
        return std::nullopt;
    Frame frame;
    frame.c = ux / uLength - vy / vLength;
    frame.s = uy / uLength + vx / vLength;
    const double length = std::hypot(frame.c, frame.s);
    if (length == 0)
        return std::nullopt;
    frame.c /= length;
    frame.s /= length;
    double maxP = std::numeric_limits<double>::lowest();
    double maxQ = std::numeric_limits<double>::lowest();
    frame.minP = std::numeric_limits<double>::max();
    frame.minQ = std::numeric_limits<double>::max();
    for (const Point& corner : corners) {
        const double p = corner.X * frame.c + corner.Y * frame.s;
        const double q = corner.X * frame.s - corner.Y * frame.c;
        frame.minP = std::min(frame.minP, p);
        frame.minQ = std::min(frame.minQ, q);
        maxP = std::max(maxP, p);
        maxQ = std::max(maxQ, q);
    }
    frame.width = maxP - frame.minP + 1;
    frame.height = maxQ - frame.minQ + 1;
    return frame;
}

// Halves go to the even integer; a point outside the picture reads as light.
bool DarkAt(const Picture& picture, const Frame& frame, const SymbolSize& size, int r, int c)
{
    const double p = frame.minP - 0.5 + ((c + 0.5) / size.Cols) * frame.width;
    const double q = frame.minQ - 0.5 + (1 - (r + 0.5) / size.Rows) * frame.height;
    const long x = std::lrint(p * frame.c + q * frame.s);
    const long y = std::lrint(p * frame.s - q * frame.c);
    if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height)
        return false;
    return picture.Dark(static_cast<int>(x), static_cast<int>(y));
}

std::optional<std::string> DecodeFrame(const Picture& picture, const Frame& frame, const SymbolSize& size)
{
    // The finder's two solid sides first: most sizes end here without reading the whole grid.
    for (int r = 0; r < size.Rows; ++r)
        if (!DarkAt(picture, frame, size, r, 0))
            return std::nullopt;
    for (int c = 0; c < size.Cols; ++c)
        if (!DarkAt(picture, frame, size, size.Rows - 1, c))
            return std::nullopt;
    // Then the timing sides, which a solid dark shape fails at once.
    for (int c = 0; c < size.Cols; ++c)
        if (DarkAt(picture, frame, size, 0, c) != (c % 2 == 0))
            return std::nullopt;
    for (int r = 0; r < size.Rows; ++r)
        if (DarkAt(picture, frame, size, r, size.Cols - 1) != ((size.Rows - 1 - r) % 2 == 0))
            return std::nullopt;
    Grid grid(size.Rows, size.Cols);
    for (int r = 0; r < size.Rows; ++r)
        for (int c = 0; c < size.Cols; ++c)
            grid.Set(r, c, DarkAt(picture, frame, size, r, c));
    return DecodeGrid(grid, size);
}

// The extreme pixels lie up to a pixel inside the true corners, which at 3 px modules moves the far
// rows off their modules: each side is also tried a pixel longer at either end.
std::optional<std::string> DecodeNear(const Picture& picture, const Frame& frame, const SymbolSize& size)
{
    // Pixels added before the first module and after the last one.
    constexpr std::array<std::pair<double, double>, 3> Extensions {{{0, 0}, {1, 0}, {0, 1}}};
    for (const auto& [beforeP, afterP] : Extensions) {
        for (const auto& [beforeQ, afterQ] : Extensions) {
            Frame near = frame;
            near.minP -= beforeP;
            near.width += beforeP + afterP;
            near.minQ -= beforeQ;
            near.height += beforeQ + afterQ;
            if (std::optional<std::string> text = DecodeFrame(picture, near, size))
                return text;
        }
    }
    return std::nullopt;
}

}

std::optional<std::string> DecodeTilted(const Picture& picture, const Box& box)
{
    for (const std::array<Point, 4>* corners : {&box.Corners, &box.AxisCorners}) {
        for (int origin = 0; origin < 4; ++origin) {
            const std::optional<Frame> frame = FrameAt(*corners, origin);
            if (!frame)
                continue;
            for (const SymbolSize& size : Sizes()) {
                if (2 * size.Cols > frame->width + 1 || 2 * size.Rows > frame->height + 1
                    || std::abs(frame->width * size.Rows / (frame->height * size.Cols) - 1) > TiltedRatioTolerance)
                    continue;
                if (std::optional<std::string> text = DecodeNear(picture, *frame, size))
                    return text;
            }
        }
    }
    return std::nullopt;
}

}
