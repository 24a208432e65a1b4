// Glyph outlines in points, with synthetic bold and italic.
#pragma once

#include "rendering/geometry/Path.h"
#include "rendering/text/TextEngine.h"

#include <cstdint>
#include <optional>

namespace Orvane::Rendering {

struct SyntheticStyle {
    // Widens the outline by 1/24 of the size, as the drawing library's fake bold does.
    bool embolden = false;
    // Slants it to the right by a horizontal skew of 0.2.
    bool skew = false;
};

// The glyph's outline unhinted at the size, origin at the pen, y downwards, non-zero fill; none when
// the face gives no outline for it (a bitmap glyph, a glyph that does not load). A glyph without
// contours, such as a space, has an empty outline.
std::optional<Geometry::Path> GlyphOutline(const TextEngine::FontBytes& font, std::uint32_t glyph, float size,
                                           SyntheticStyle style);

}
