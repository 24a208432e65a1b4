// The text engine: the fonts a label's texts are shaped with, their shaping and layout, and the
// decoded pictures it shares.
#pragma once

#include "core/json/JsonFwd.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/text/SystemFontSource.h"
#include "rendering/text/TextResults.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tamsel {
class RasterAsset;
}

namespace Orvane::Rendering {

class FontFile;
struct TextCaches;

// Not a process-wide object: every rendering session makes its own engine over its own caches.
// Resolve, Raster, Families, Faces, the shaping and layout calls and Dispose are called from one
// thread at a time; the fonts handed out are shared by every layout of the engine.
class TextEngine {
public:
    class FontBytes;
    // A budget that passes every charge on and keeps a list of them for replaying.
    class RecordingBudget;
    // The glyphs of one shaping, produced run by run as they are read.
    class ShapedGlyphs;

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

    static constexpr std::int64_t SystemFontFileLimit = 33'554'432; // 32 MiB
    static constexpr std::int32_t GlyphLimitMaximum = 100'000;

    // The frame of a layout in points: its top-left corner, width and height; y grows downwards.
    struct TextFrame {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };
    struct TextSize {
        double width = 0;
        double height = 0;
    };
    // UTF-16 offsets at which a text may be cut without changing how it shapes.
    using SafeBreaks = std::unordered_set<std::int32_t>;
    // End offset (relative to the start of the measured text) to the width up to it, in points.
    using WidthTable = std::map<std::int32_t, float>;

    // The files of the default and the fallback font. Engines made over one share them, so a batch
    // of sessions holds each file once.
    struct BuiltInFonts {
        std::shared_ptr<const FontFile> Default;
        std::shared_ptr<const FontFile> Fallback;
    };
    // Reads both files and checks their digests (the fallback's from the resource folder's digest
    // list, read with the text reader). Fails with "FONT_HASH", or with the readers' failures.
    static std::shared_ptr<const BuiltInFonts> ReadBuiltInFonts(const ResourceReader& resourceReader,
                                                                const TextReader& textReader);

    // Loads and checks the default and the fallback font; the text reader is used only here. The
    // engine keeps what it resolves, decodes and lays out in the caches, which must outlive it.
    // Fails with "FONT_HASH" or "FONT_CORRUPT", or with the readers' failures.
    TextEngine(ResourceReader resourceReader, TextReader textReader, FontSourceAccess fontSource,
               BudgetFactory budgetFactory, TextCaches& caches);
    // The same over built-in font files read before; fails with "FONT_CORRUPT".
    TextEngine(ResourceReader resourceReader, std::shared_ptr<const BuiltInFonts> builtIns,
               FontSourceAccess fontSource, BudgetFactory budgetFactory, TextCaches& caches);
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

    // The glyphs of the UTF-16 text in the font, each grapheme cluster the font cannot draw in the
    // fallback font. Fails at once with "MISSING_GLYPH" (field "offset " and the cluster's offset)
    // for a cluster neither font draws; reading fails with "MISSING_GLYPH" (empty field) on glyph
    // id 0 and with "RENDER_NUMBER_RANGE". Each run read adds its safe cuts to the set when one is
    // given; the set must outlive the sequence. Without a language the text's language rank decides.
    ShapedGlyphs Shape(std::u16string text, float size, std::shared_ptr<const FontBytes> font,
                       SafeBreaks* safeBreaks, const std::optional<std::string>& language) const;
    // The width (advances plus "kerningPt" between glyphs) and height of the text on one line.
    TextSize Measure(std::string_view text, float size, const Core::Json* element);
    // The width of the text up to every offset where it may be cut, kerning between clusters.
    WidthTable FitMetrics(std::u16string_view text, float size, std::shared_ptr<const FontBytes> font,
                          float kerning, int languageRank) const;
    // What a layout hands back besides its glyphs. A measuring layout places the same glyphs, fails
    // alike and charges the same, but clips and writes no outline: no paths at all.
    enum class LayoutPaths : std::uint8_t { Drawn, None };

    // The text broken into lines in the frame, placed, outlined and clipped to it; answered from the
    // layout cache when the same layout was made before, charging the budget what it cost then.
    // Without a budget one comes from the budget factory.
    TextLayout Layout(const std::string& id, std::string_view text, TextFrame frame, std::int32_t glyphLimit,
                      Tamsel::ITextBudget* budget, float size, const Core::Json* element,
                      LayoutPaths paths = LayoutPaths::Drawn);
    // The same layout, always computed.
    TextLayout LayoutNow(const std::string& id, std::string_view text, TextFrame frame, std::int32_t glyphLimit,
                         Tamsel::ITextBudget& budget, float size, const Core::Json* element,
                         LayoutPaths paths = LayoutPaths::Drawn);

    // The text-cache key of a text element.
    std::string TextKey(const Core::Json& element) const;
    // The same key from the element's compact text, when the caller has it already.
    std::string TextKey(std::string_view compactElement) const;
    // The text element's remembered result after its charges are replayed on the budget; null
    // without a key or for a key not cached.
    std::shared_ptr<const RememberedText> Recall(const std::optional<std::string>& key, Tamsel::ITextBudget& budget);
    // Stores a text element's result with the charges the recording budget took so far; does nothing
    // without a key or when the budget records nothing.
    void Remember(const std::optional<std::string>& key, Tamsel::ITextBudget& budget, Tamsel::ScenePathList paths,
                  Tamsel::GlyphRecordList glyphs, std::optional<Tamsel::InkBox> ink);
    // A whole barcode element under a key of its element and fonts (see BarcodeKey); null when not cached.
    std::shared_ptr<const RememberedBarcode> RecallBarcode(const std::string& key) const;
    // Kept by the bytes the entry says it holds.
    void RememberBarcode(const std::string& key, std::shared_ptr<const RememberedBarcode> entry);
    // A stroke outline made before under the key (the shape's exact path and its stroke style);
    // null when not cached.
    std::shared_ptr<const RememberedOutline> RecallOutline(const std::string& key) const;
    void RememberOutline(const std::string& key, std::shared_ptr<const RememberedOutline> entry);
    // The barcode-cache key of a barcode element: its compact text and the fonts resolved so far.
    std::string BarcodeKey(std::string_view compactElement) const { return TextKey(compactElement); }
    // Charges the budget with a recorded list, in order.
    static void Replay(std::span<const std::int64_t> charges, Tamsel::ITextBudget& budget);

    // 4 kana, 3 Hangul, 2 Cyrillic, 1 other runes from U+2E80, 0 anything else.
    static int LanguageRank(char32_t rune);
    // The largest rank of the text's runes; 0 for an empty text.
    static int LanguageRank(std::u16string_view text);
    // "ja", "ko", "ru", "zh-Hans" for ranks 4 to 1, "en" for anything else.
    static std::string LanguageName(int rank);

    std::size_t LayoutCacheCount() const;
    std::size_t TextCacheCount() const;
    std::size_t BarcodeCacheCount() const;

    // Releases the fonts and the pictures, those in the caches too; the engine is not used afterwards.
    void Dispose();

    const FontBytes& DefaultFont() const;
    // What every cluster the chosen font cannot draw is shaped with.
    const FontBytes& FallbackFont() const;
    // Number of cached resolved fonts, and of cached pictures.
    std::size_t ResolvedFontCount() const;
    std::size_t PictureCount() const;

private:
    void ThrowIfDisposed() const;
    std::shared_ptr<const FontBytes> Load(const std::string& family, const std::string& face,
                                          const SystemFontSource& fontSource) const;
    void Store(const std::string& key, std::shared_ptr<const FontBytes> font);
    std::shared_ptr<const FontBytes> FallbackFontShared() const;

    ResourceReader resourceReader_;
    FontSourceAccess fontSource_;
    BudgetFactory budgetFactory_;
    std::shared_ptr<const FontBytes> defaultFont_;
    std::shared_ptr<const FontBytes> fallbackFont_;
    TextCaches& caches_;
    bool disposed_ = false;
};

}
