// What layout reads of a loaded face: its line metrics at a size, its style, and its characters.
#pragma once

#include "rendering/text/TextEngine.h"

#include <optional>

namespace Orvane::Rendering {

// In points at the size, y downwards: ascent is negative above the baseline. Decoration values are
// none where the face does not give them.
struct FontLineMetrics {
    float ascent = 0;
    float descent = 0;
    float leading = 0;
    std::optional<float> underlinePosition;
    std::optional<float> underlineThickness;
    std::optional<float> strikeoutPosition;
    std::optional<float> strikeoutThickness;
};

// Read as the drawing library reads a FreeType face: the typographic ascender, descender and line
// gap when the OS/2 table asks for them (USE_TYPO_METRICS), else the horizontal header's; the
// underline from the PostScript table, centred on its thickness; the strikeout from the OS/2 table.
FontLineMetrics LineMetrics(const TextEngine::FontBytes& font, float size);

// A face asked for bold below this weight is emboldened when drawn.
inline constexpr int BoldWeight = 700;

struct FontFaceStyle {
    // OS/2 usWeightClass; without that table 700 for a face marked bold, else 400.
    int weight = 400;
    // Neither marked italic nor oblique.
    bool upright = true;
};

FontFaceStyle FaceStyle(const TextEngine::FontBytes& font);

// The face's character map has a glyph (a non-zero id) for the rune.
bool HasGlyph(const TextEngine::FontBytes& font, char32_t rune);

}
