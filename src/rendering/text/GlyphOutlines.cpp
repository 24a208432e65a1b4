// Glyph outlines in points, with synthetic bold and italic.
#include "rendering/text/GlyphOutlines.h"

#include "rendering/text/FontBytes.h"

#include FT_OUTLINE_H

namespace Orvane::Rendering {
namespace {

// Outlines are loaded in font units and multiplied by this before emboldening, so that the bold
// strength of a twenty-fourth of the em keeps its fraction of a unit.
constexpr FT_Pos Subunits = 64;
// Negative because it multiplies a y that already points down: a point 10 above the baseline has y
// = -10 and moves 2 to the right.
constexpr float ItalicSkew = -0.2f;

struct OutlineSink {
    Geometry::Path path;
    float scale = 0;
    float skew = 0;
    bool contourOpen = false;

    // The y is flipped before the skew uses it; points on the baseline keep their x.
    Geometry::PointF Map(const FT_Vector* point) const
    {
        const float x = static_cast<float>(point->x) * scale;
        const float y = -static_cast<float>(point->y) * scale;
        return {x + skew * y, y};
    }
};

OutlineSink& Sink(void* user)
{
    return *static_cast<OutlineSink*>(user);
}

int MoveTo(const FT_Vector* to, void* user)
{
    auto& sink = Sink(user);
    // FreeType reports no end of a contour, so the next contour's start closes the one before, and
    // GlyphOutline closes the last.
    if (sink.contourOpen) {
        sink.path.Close();
    }
    sink.path.MoveTo(sink.Map(to));
    sink.contourOpen = true;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto& sink = Sink(user);
    sink.path.LineTo(sink.Map(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& sink = Sink(user);
    sink.path.QuadTo(sink.Map(control), sink.Map(to));
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto& sink = Sink(user);
    sink.path.CubicTo(sink.Map(control1), sink.Map(control2), sink.Map(to));
    return 0;
}

// The callbacks return 0 to go on; the two zeros at the end are shift and delta, which leave the
// coordinates as they are.
constexpr FT_Outline_Funcs OutlineFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};

}

std::optional<Geometry::Path> GlyphOutline(const TextEngine::FontBytes& font, std::uint32_t glyph, float size,
                                           SyntheticStyle style)
{
    const auto access = font.Typeface();
    const FT_Face face = access.Face();
    // The em size is a divisor below, so a face that reports 0 is turned away first.
    if (face->units_per_EM == 0
        || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    // This is the face's own glyph slot, edited in place; the next glyph loaded into the face
    // replaces it.
    FT_Outline& outline = face->glyph->outline;
    for (short index = 0; index < outline.n_points; ++index) {
        outline.points[index].x *= Subunits;
        outline.points[index].y *= Subunits;
    }
    if (style.embolden) {
        // With 1000 units to the em this is 64000 / 24 = 2666 subunits, about 41.66 units, where
        // whole units would give 41.
        FT_Outline_Embolden(&outline, FT_Pos{face->units_per_EM} * Subunits / 24);
    }
    OutlineSink sink;
    // Takes out the subunits too: at size 12 and 1000 units to the em, 500 units are 32000
    // subunits and come out as 6.
    sink.scale = size / (static_cast<float>(face->units_per_EM) * Subunits);
    sink.skew = style.skew ? ItalicSkew : 0.0f;
    if (FT_Outline_Decompose(&outline, &OutlineFuncs, &sink) != 0) {
        return std::nullopt;
    }
    if (sink.contourOpen) {
        sink.path.Close();
    }
    // A member is not moved implicitly on return; without the move the path would be copied.
    return std::move(sink.path);
}

}
