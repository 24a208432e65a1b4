// What layout reads of a loaded face: its line metrics at a size, its style, and its characters.
#include "rendering/text/FontFaceFacts.h"

#include "rendering/text/FontBytes.h"

#include FT_TRUETYPE_TABLES_H

namespace Orvane::Rendering {
namespace {

constexpr FT_UShort UseTypoMetrics = 1u << 7;
constexpr FT_UShort Oblique = 1u << 9;

const TT_OS2* Os2Table(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 != nullptr && os2->version != 0xFFFF ? os2 : nullptr;
}

}

FontLineMetrics LineMetrics(const TextEngine::FontBytes& font, float size)
{
    const auto access = font.Typeface();
    const FT_Face face = access.Face();
    FontLineMetrics metrics;
    // A bitmap-only face has no outlines and no design units to scale: it keeps zero metrics.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        return metrics;
    }
    const float unitsPerEm = face->units_per_EM;
    const auto scaled = [&](float fontUnits) { return fontUnits / unitsPerEm * size; };
    // The strikeout is read from any OS/2 table, the typographic metrics only from a versioned one.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* versioned = Os2Table(face);
    if (versioned != nullptr && (versioned->fsSelection & UseTypoMetrics) != 0) {
        metrics.ascent = scaled(-versioned->sTypoAscender);
        metrics.descent = scaled(-versioned->sTypoDescender);
        metrics.leading = scaled(versioned->sTypoLineGap);
    } else {
        metrics.ascent = scaled(-face->ascender);
        metrics.descent = scaled(-face->descender);
        metrics.leading = scaled(face->height + (face->descender - face->ascender));
    }
    metrics.underlineThickness = scaled(face->underline_thickness);
    metrics.underlinePosition = scaled(-(face->underline_position + face->underline_thickness / 2));
    if (os2 != nullptr) {
        metrics.strikeoutThickness = scaled(os2->yStrikeoutSize);
        metrics.strikeoutPosition = scaled(-os2->yStrikeoutPosition);
    }
    return metrics;
}

FontFaceStyle FaceStyle(const TextEngine::FontBytes& font)
{
    const auto access = font.Typeface();
    const FT_Face face = access.Face();
    FontFaceStyle style;
    style.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
    style.upright = (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    if (const auto* os2 = Os2Table(face)) {
        style.weight = os2->usWeightClass;
        style.upright = style.upright && (os2->fsSelection & Oblique) == 0;
    }
    return style;
}

bool HasGlyph(const TextEngine::FontBytes& font, char32_t rune)
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font.Font(), rune, &glyph) && glyph != 0;
}

}
