// The text engine: the fonts a label's texts are shaped with, and the decoded pictures it shares.
#pragma once

#include "core/Json.h"
#include "rendering/scene/RasterBudget.h"
#include "rendering/text/InsertionOrderedMap.h"
#include "rendering/text/SystemFontSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tamsel {
class RasterAsset;
}

namespace Orvane::Rendering {

// Not a process-wide object: every owner makes its own engine. Resolve, Raster, Families, Faces and
// Dispose are called from one thread at a time; the fonts handed out are shared by every layout of
// the engine.
class TextEngine {
public:
    class FontBytes;

    // The bytes of a file of the resource folder, by file name.
    using ResourceReader = std::function<std::vector<unsigned char>(const std::string& fileName)>;
    // The UTF-8 text of a file, by its path relative to the program folder.
    using TextReader = std::function<std::string(const std::string& relativePath)>;
    // The fonts installed on the system.
    using FontSourceAccess = std::function<std::shared_ptr<const SystemFontSource>()>;
    // A new operation budget, for layouts asked for without one.
    using BudgetFactory = std::function<std::unique_ptr<Tamsel::ITextBudget>()>;

    struct FamilyFace {
        std::string family;
        std::string face;
        bool operator==(const FamilyFace&) const = default;
    };

    static constexpr std::int64_t ResolvedFontsLimit = 50'331'648; // 48 MiB of font files
    static constexpr std::int64_t SystemFontFileLimit = 33'554'432; // 32 MiB
    static constexpr std::size_t PictureCountLimit = 16;
    static constexpr std::int64_t PictureBytesLimit = 33'554'432; // 32 MiB of decoded pixels

    // Loads and checks the default and the fallback font; the text reader is used only here.
    // Fails with "FONT_HASH" or "FONT_CORRUPT", or with the readers' failures.
    TextEngine(ResourceReader resourceReader, TextReader textReader, FontSourceAccess fontSource,
               BudgetFactory budgetFactory);
    ~TextEngine();

    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The family names to offer: the system's and "Inter", once each, in the order of the culture.
    static std::vector<std::string> Families(const SystemFontSource& fontSource);
    // The family's faces as the system offers them, with the built-in faces for "Inter", once each.
    static std::vector<FamilyFace> Faces(const std::string& family, const SystemFontSource& fontSource);

    // The font to shape the text element with (none: the defaults). The engine owns it; a font
    // evicted from the cache stays usable for as long as a caller holds it.
    std::shared_ptr<const FontBytes> Resolve(const Core::Json* element);
    // The picture element's decoded picture, with one reference for the caller to release.
    std::shared_ptr<Tamsel::RasterAsset> Raster(const Core::Json& element, Tamsel::IRasterBudget& budget);

    // Releases the fonts and the pictures; the engine is not used afterwards.
    void Dispose();

    const FontBytes& DefaultFont() const;
    // What every cluster the chosen font cannot draw is shaped with.
    const FontBytes& FallbackFont() const;
    // Number of cached resolved fonts, and of cached pictures.
    std::size_t ResolvedFontCount() const noexcept { return resolvedFonts_.Size(); }
    std::size_t PictureCount() const noexcept { return pictures_.Size(); }

private:
    void ThrowIfDisposed() const;
    std::shared_ptr<const FontBytes> Load(const std::string& family, const std::string& face,
                                          const SystemFontSource& fontSource) const;
    void Store(const std::string& key, std::shared_ptr<const FontBytes> font);

    ResourceReader resourceReader_;
    FontSourceAccess fontSource_;
    BudgetFactory budgetFactory_;
    std::shared_ptr<const FontBytes> defaultFont_;
    std::shared_ptr<const FontBytes> fallbackFont_;
    InsertionOrderedMap<std::shared_ptr<const FontBytes>> resolvedFonts_;
    // Each cached asset carries one reference of the map.
    InsertionOrderedMap<std::shared_ptr<Tamsel::RasterAsset>> pictures_;
    bool disposed_ = false;
};

}
