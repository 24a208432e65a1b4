// The text of PDF content streams: numbers to a thousandth of a point, paths and operators.
#include "rendering/pdf/PdfContentText.h"

#include "rendering/geometry/WriterNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace Orvane::Rendering {

// Builds content stream text by appending to one buffer: operands first, each followed by a space,
// then the operator and a line feed. Path walks the verbs and points in step and first offers each
// Move to RectangleAt, which either writes a whole contour as one "re" or writes nothing and
// leaves it to the general branches.
void PdfContentText::Number(double value)
{
    // Written as a negation so that NaN takes this branch too. Below 1e12 the value times 1000
    // stays under 1e15, well within 64 bits.
    if (!(std::abs(value) < 1e12)) {
        Geometry::AppendWriterNumber(text_, value);
        text_ += ' ';
        return;
    }
    // Rounds to whole thousandths, halves away from zero: -12.3456 becomes -12346 and is written
    // "-12.346". A value such as -0.0004 becomes 0 and gets no sign.
    std::int64_t thousandths = std::llround(value * 1000);
    if (thousandths < 0) {
        // The sign is written apart because the whole part can be 0: -0.5 is -500 thousandths,
        // whose whole part alone would lose the minus.
        text_ += '-';
        thousandths = -thousandths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, thousandths / 1000).ptr;
    text_.append(digits, end);
    if (const int fraction = int(thousandths % 1000); fraction != 0) {
        const char decimals[] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
        int length = 4;
        // Drops trailing zeros: 5.05 has the fraction 50, spelled ".050" and cut to ".05". The
        // fraction is not 0, so the loop stops at a digit before it reaches the point.
        while (decimals[length - 1] == '0') {
            --length;
        }
        text_.append(decimals, std::size_t(length));
    }
    text_ += ' ';
}

void PdfContentText::Operator(std::string_view name)
{
    text_.append(name);
    text_ += '\n';
}

void PdfContentText::Path(const Geometry::Path& path, double originX, double originY)
{
    Path(path.Verbs(), path.Points(), originX, originY);
}

// The cursor `next` marks the first point of the current verb. The current point is tracked
// because a Quad needs its start, and the contour's start because Close returns there.
void PdfContentText::Path(std::span<const Geometry::PathVerb> verbs, std::span<const Geometry::PointF> points,
    double originX, double originY)
{
    std::size_t next = 0;
    double currentX = 0;
    double currentY = 0;
    double startX = 0;
    double startY = 0;
    const auto point = [&](double x, double y) {
        Number(x - originX);
        Number(y - originY);
    };
    for (std::size_t v = 0; v < verbs.size(); ++v) {
        const Geometry::PathVerb verb = verbs[v];
        if (verb == Geometry::PathVerb::Move) {
            if (const std::size_t taken = RectangleAt(verbs, points, v, next, originX, originY); taken > 0) {
                for (std::size_t i = 0; i < taken; ++i) {
                    next += Geometry::PointsOf(verbs[v + i]);
                }
                // The loop adds the last step itself: a Move, three Lines and a Close are 5 verbs,
                // so v goes from 0 to 4 and then to 5. The tracked points may stay stale, since
                // RectangleAt accepts only a contour followed by a Move or by nothing.
                v += taken - 1;
                continue;
            }
        }
        switch (verb) {
        case Geometry::PathVerb::Move:
            startX = currentX = points[next].x;
            startY = currentY = points[next].y;
            point(currentX, currentY);
            Operator("m");
            break;
        case Geometry::PathVerb::Line:
            currentX = points[next].x;
            currentY = points[next].y;
            point(currentX, currentY);
            Operator("l");
            break;
        case Geometry::PathVerb::Quad: {
            // The cubic with the same curve: each control point two thirds of the way to the
            // quadratic control point from its end.
            const double controlX = points[next].x;
            const double controlY = points[next].y;
            const double endX = points[next + 1].x;
            const double endY = points[next + 1].y;
            // On one axis, a curve from 0 to 6 with its control point at 3 gets the cubic control
            // points 2 and 4.
            point(currentX + 2.0 / 3.0 * (controlX - currentX), currentY + 2.0 / 3.0 * (controlY - currentY));
            point(endX + 2.0 / 3.0 * (controlX - endX), endY + 2.0 / 3.0 * (controlY - endY));
            point(endX, endY);
            Operator("c");
            currentX = endX;
            currentY = endY;
            break;
        }
        case Geometry::PathVerb::Cubic:
            point(points[next].x, points[next].y);
            point(points[next + 1].x, points[next + 1].y);
            currentX = points[next + 2].x;
            currentY = points[next + 2].y;
            point(currentX, currentY);
            Operator("c");
            break;
        case Geometry::PathVerb::Close:
            Operator("h");
            currentX = startX;
            currentY = startY;
            break;
        }
        next += Geometry::PointsOf(verb);
    }
}

// Returns how many verbs it wrote as a rectangle, 5 or 6, or 0 with the text untouched. All tests
// therefore come before the first Number.
std::size_t PdfContentText::RectangleAt(std::span<const Geometry::PathVerb> verbs,
    std::span<const Geometry::PointF> points, std::size_t verb, std::size_t point, double originX, double originY)
{
    using Geometry::PathVerb;
    // Move, three lines, perhaps a fourth back to the start, and a close.
    std::size_t lines = 0;
    // Stops at four lines. A fifth then stands where the Close is expected, and the contour is
    // turned down.
    while (verb + 1 + lines < verbs.size() && verbs[verb + 1 + lines] == PathVerb::Line && lines < 4) {
        ++lines;
    }
    const std::size_t close = verb + 1 + lines;
    // After "re" the current point is its start, which is no corner a line after the close could
    // go on from.
    if (lines < 3 || close >= verbs.size() || verbs[close] != PathVerb::Close
        || (close + 1 < verbs.size() && verbs[close + 1] != PathVerb::Move)) {
        return 0;
    }
    const Geometry::PointF* corner = &points[point];
    // The fifth point exists only with a fourth line, so it is read only then.
    if (lines == 4 && (corner[4].x != corner[0].x || corner[4].y != corner[0].y)) {
        return 0;
    }
    // The comparison is exact: a side that is off by the smallest step is drawn as lines instead
    // of being straightened.
    const bool acrossFirst = corner[0].y == corner[1].y && corner[1].x == corner[2].x && corner[2].y == corner[3].y
        && corner[3].x == corner[0].x;
    const bool downFirst = corner[0].x == corner[1].x && corner[1].y == corner[2].y && corner[2].x == corner[3].x
        && corner[3].y == corner[0].y;
    // Neither holds for a shape that is no upright rectangle; both hold only when all four corners
    // are one point.
    if (acrossFirst == downFirst) {
        return 0;
    }
    // "re" runs across first; a rectangle that runs down first is the same contour begun at its
    // last corner, which keeps its direction and so its winding.
    const Geometry::PointF start = acrossFirst ? corner[0] : corner[3];
    const Geometry::PointF across = acrossFirst ? corner[1] : corner[0];
    const Geometry::PointF opposite = acrossFirst ? corner[2] : corner[1];
    Number(double(start.x) - originX);
    Number(double(start.y) - originY);
    Number(double(across.x) - double(start.x));
    Number(double(opposite.y) - double(start.y));
    Operator("re");
    return 2 + lines;
}

// Takes no origin, unlike Path: the edges are written as they are. The sides are subtracted in
// double, so rounding to thousandths is left to Number.
void PdfContentText::Rectangle(const Geometry::RectF& rect)
{
    Number(rect.left);
    Number(rect.top);
    Number(double(rect.right) - double(rect.left));
    Number(double(rect.bottom) - double(rect.top));
    Operator("re");
}

}
