// Writes SVG path data with absolute commands and the writers' number text.
#include "rendering/geometry/SvgPathData.h"

#include "rendering/geometry/WriterNumber.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Orvane::Rendering::Geometry {

namespace {

// Turns a path into compact absolute path data, and answers questions about that text without
// building it. Writing and measuring follow the same layout and must change together, or the
// measured length no longer matches the text. WrittenPath and ReadsBackUnchanged instead pass each
// coordinate through WrittenFloat to find what the text would read back as.
constexpr std::size_t BytesPerPoint = 32;

char LetterOf(PathVerb verb)
{
    switch (verb) {
    case PathVerb::Move:
        return 'M';
    case PathVerb::Line:
        return 'L';
    case PathVerb::Quad:
        return 'Q';
    case PathVerb::Cubic:
        return 'C';
    case PathVerb::Close:
        break;
    }
    return 'Z';
}

// No separator is needed between commands, since the next letter ends the number before it.
void AppendSvgPathData(std::string& text, const Path& path)
{
    RequireFinite(path);
    const auto& points = path.Points();
    std::size_t next = 0;
    for (const PathVerb verb : path.Verbs()) {
        text += LetterOf(verb);
        for (std::size_t i = 0; i < PointsOf(verb); ++i) {
            const PointF point = points[next++];
            if (i > 0) {
                text += ' ';
            }
            AppendWriterNumber(text, point.x);
            text += ' ';
            AppendWriterNumber(text, point.y);
        }
    }
}

}

std::string WriteSvgPathData(const Path& path)
{
    std::string text;
    // A glyph's point is about "12.345678329 -4.567890167 " long: grown once rather than doubled.
    text.reserve(path.Points().size() * BytesPerPoint + path.Verbs().size());
    AppendSvgPathData(text, path);
    return text;
}

std::size_t SvgPathDataLength(const Path& path)
{
    // Counted as AppendSvgPathData writes: a letter per verb, a space between a verb's points and
    // between a point's numbers.
    RequireFinite(path);
    std::size_t length = path.Verbs().size();
    for (const PathVerb verb : path.Verbs()) {
        // Close has no points and so no gaps; without the guard it would count as minus one. "M0
        // 0L10 5Z" has 3 letters and points of 3 and 4 bytes, 10 in all.
        length += PointsOf(verb) > 0 ? PointsOf(verb) - 1 : 0;
    }
    for (const PointF point : path.Points()) {
        length += WriterNumberLength(point.x) + 1 + WriterNumberLength(point.y);
    }
    return length;
}

bool ReadsBackUnchanged(const Path& path)
{
    return std::ranges::all_of(path.Points(), [](PointF point) {
        // Bits are compared because == holds 0 and -0 to be equal, which would hide a lost sign.
        return std::bit_cast<std::uint32_t>(WrittenFloat(point.x)) == std::bit_cast<std::uint32_t>(point.x)
            && std::bit_cast<std::uint32_t>(WrittenFloat(point.y)) == std::bit_cast<std::uint32_t>(point.y);
    });
}

Path WrittenPath(const Path& path, FillRule fillRule)
{
    Path written(fillRule);
    const auto& points = path.Points();
    written.Reserve(path.Verbs().size(), points.size());
    // Takes an index instead of advancing a counter: the order in which the arguments of QuadTo
    // and CubicTo are evaluated is unspecified, so next moves only after the switch.
    const auto at = [&points](std::size_t i) { return PointF{WrittenFloat(points[i].x), WrittenFloat(points[i].y)}; };
    std::size_t next = 0;
    for (const PathVerb verb : path.Verbs()) {
        switch (verb) {
        case PathVerb::Move:
            written.MoveTo(at(next));
            break;
        case PathVerb::Line:
            written.LineTo(at(next));
            break;
        case PathVerb::Quad:
            written.QuadTo(at(next), at(next + 1));
            break;
        case PathVerb::Cubic:
            written.CubicTo(at(next), at(next + 1), at(next + 2));
            break;
        case PathVerb::Close:
            written.Close();
            break;
        }
        next += PointsOf(verb);
    }
    return written;
}

}
