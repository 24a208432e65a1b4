// Writes SVG path data with absolute commands and the writers' number text.
#include "rendering/geometry/SvgPathData.h"

#include "rendering/geometry/WriterNumber.h"

namespace Orvane::Rendering::Geometry {

namespace {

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

}

std::string WriteSvgPathData(const Path& path)
{
    RequireFinite(path);
    std::string text;
    const auto& points = path.Points();
    // A glyph's point is about "12.345678329 -4.567890167 " long: grown once rather than doubled.
    text.reserve(points.size() * BytesPerPoint + path.Verbs().size());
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
    return text;
}

}
