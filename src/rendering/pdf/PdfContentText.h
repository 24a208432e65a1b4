// The text of PDF content streams: numbers to a thousandth of a point, paths and operators.
#pragma once

#include "rendering/geometry/Path.h"

#include <span>
#include <string>
#include <string_view>

namespace Orvane::Rendering {

// A thousandth of a point is a thirtieth of a pixel at 2,400 dpi, and writes a glyph's outline in
// a third of the bytes of single-precision digits.
class PdfContentText {
public:
    // The value rounded to three decimals, halves away from zero, without trailing zeros or "-0",
    // and a space. Values from 10^12 on are written as WriterNumber writes them; NaN and infinities
    // fail with "RENDER_NUMBER_RANGE".
    void Number(double value);
    // The operator and a line feed.
    void Operator(std::string_view name);
    // The path's operators (m, l, c, h; quadratic curves raised to cubic ones, closed contours of
    // four axis-aligned sides as "re" in the same direction), every point less the origin given.
    void Path(const Geometry::Path& path, double originX, double originY);
    void Path(std::span<const Geometry::PathVerb> verbs, std::span<const Geometry::PointF> points, double originX,
        double originY);
    // The rectangle's "re" operator.
    void Rectangle(const Geometry::RectF& rect);
    void Append(std::string_view text) { text_.append(text); }

    const std::string& Text() const noexcept { return text_; }
    std::string Take() noexcept { return std::move(text_); }
    void Clear() noexcept { text_.clear(); }

private:
    // Writes the contour at the move `verb` (its first point `point`) as one "re" when it is an
    // axis-aligned rectangle, and returns the verbs it took; 0, with nothing written, otherwise.
    std::size_t RectangleAt(std::span<const Geometry::PathVerb> verbs, std::span<const Geometry::PointF> points,
        std::size_t verb, std::size_t point, double originX, double originY);

    std::string text_;
};

}
