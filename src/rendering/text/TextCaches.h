// The text engine's caches: the fonts it resolved, the pictures it decoded, the layouts, text and
// barcode elements, stroke outlines and clipped glyphs it made; each bounded by bytes.
#pragma once

#include "core/budgets/ByteBoundedCache.h"
#include "rendering/text/TextEngine.h"
#include "rendering/text/TextResults.h"

#include <cstddef>
#include <memory>

namespace Tamsel {
class RasterAsset;
}

namespace Orvane::Rendering {

// A decoded picture in the picture cache: the one reference the cache owns on it, released when
// the entry leaves the cache and nobody holds the entry any more.
class CachedPicture {
public:
    explicit CachedPicture(std::shared_ptr<Tamsel::RasterAsset> asset) noexcept
        : asset_(std::move(asset))
    {
    }
    ~CachedPicture();

    CachedPicture(const CachedPicture&) = delete;
    CachedPicture& operator=(const CachedPicture&) = delete;

    const std::shared_ptr<Tamsel::RasterAsset>& Asset() const noexcept { return asset_; }

private:
    std::shared_ptr<Tamsel::RasterAsset> asset_;
};

// Owned by a rendering session and handed to its engine. Each cache takes its own lock for one
// lookup or insertion, never while a result is computed.
struct TextCaches {
    struct Budgets {
        std::size_t Layouts = 0;
        std::size_t Texts = 0;
        std::size_t Clips = 0;
        std::size_t Shapes = 0;
        std::size_t Barcodes = 0;
        std::size_t Outlines = 0;
        std::size_t ResolvedFonts = 0;
        std::size_t Pictures = 0;
    };

    explicit TextCaches(const Budgets& budgets) noexcept
        : Layouts(budgets.Layouts)
        , Texts(budgets.Texts)
        , Clips(budgets.Clips)
        , Shapes(budgets.Shapes)
        , Barcodes(budgets.Barcodes)
        , Outlines(budgets.Outlines)
        , ResolvedFonts(budgets.ResolvedFonts)
        , Pictures(budgets.Pictures)
    {
    }

    // Layouts by every input of the layout (TextEngine::Layout).
    Core::ByteBoundedCache<RememberedLayout> Layouts;
    // Whole text and shape elements by the text key (TextEngine::TextKey).
    Core::ByteBoundedCache<RememberedText> Texts;
    // Placed glyph outlines clipped to their frame, by the exact outline and frame.
    Core::ByteBoundedCache<ClippedGlyph> Clips;
    // Glyph outlines at the origin by font hash, glyph, size and synthetic style: a layout places
    // them by translation instead of asking the font again.
    Core::ByteBoundedCache<GlyphShape> Shapes;
    // Whole barcode elements by the barcode key (TextEngine::BarcodeKey).
    Core::ByteBoundedCache<RememberedBarcode> Barcodes;
    // Filled stroke outlines by the exact shape path and stroke style, never by colour: a shape
    // whose paint alone changed is not united again.
    Core::ByteBoundedCache<RememberedOutline> Outlines;
    // Fonts loaded for text elements by family "|" face; the built-in default never enters.
    Core::ByteBoundedCache<TextEngine::FontBytes> ResolvedFonts;
    // Decoded pictures by the digest of their element's picture.
    Core::ByteBoundedCache<CachedPicture> Pictures;
};

}
