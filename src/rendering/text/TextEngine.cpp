// The text engine's built-in fonts and its lifetime.
#include "rendering/text/TextEngine.h"

#include "BuiltInFontDigest.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/FontFile.h"
#include "rendering/text/TextCaches.h"

namespace Orvane::Rendering {
namespace {

// Starts and ends an engine. Two built-in font files are read together with their expected
// digests, then each engine wraps those shared files in font objects of its own. Disposal drops
// these objects and clears the font and picture caches, and from then on the accessors fail
// instead of dereferencing an empty pointer.
constexpr const char* DefaultFontFile = "Inter-Regular.ttf";
constexpr const char* FallbackFontFile = "NotoSansCJKsc-Regular.otf";
constexpr const char* DigestListPath = "Resources/font-hashes.json";

// The expected digest of every entry must be a string, and the fallback font's must be there.
std::string FallbackDigest(const std::string& digestListText)
{
    const auto list = Core::StrictJson::ParseDocument(digestListText);
    // The value read here is dropped: the call only makes a wrong entry fail, even one for a font
    // that is not loaded here.
    for (const auto& [name, digest] : list.items()) {
        Core::ValueRules::S(list, name);
    }
    return Core::ValueRules::S(list, FallbackFontFile);
}

}

std::shared_ptr<const TextEngine::BuiltInFonts> TextEngine::ReadBuiltInFonts(const ResourceReader& resourceReader,
                                                                              const TextReader& textReader)
{
    // The default font is checked against a digest built into the program, so only the fallback
    // font depends on the digest list.
    auto defaultFont = std::make_shared<const FontFile>(resourceReader(DefaultFontFile), 0,
                                                        std::string(BuiltInDefaultFontDigest));
    const auto fallbackDigest = FallbackDigest(textReader(DigestListPath));
    auto fallbackFont = std::make_shared<const FontFile>(resourceReader(FallbackFontFile), 0, fallbackDigest);
    return std::make_shared<const BuiltInFonts>(BuiltInFonts{std::move(defaultFont), std::move(fallbackFont)});
}

// The resource reader is copied, not moved: a neighbouring argument also calls it, and arguments
// have no fixed order, so a move could empty it first.
TextEngine::TextEngine(ResourceReader resourceReader, TextReader textReader, FontSourceAccess fontSource,
                       BudgetFactory budgetFactory, TextCaches& caches)
    : TextEngine(resourceReader, ReadBuiltInFonts(resourceReader, textReader), std::move(fontSource),
                 std::move(budgetFactory), caches)
{
}

TextEngine::TextEngine(ResourceReader resourceReader, std::shared_ptr<const BuiltInFonts> builtIns,
                       FontSourceAccess fontSource, BudgetFactory budgetFactory, TextCaches& caches)
    : resourceReader_(std::move(resourceReader))
    , fontSource_(std::move(fontSource))
    , budgetFactory_(std::move(budgetFactory))
    , defaultFont_(std::make_shared<const FontBytes>(builtIns->Default))
    , fallbackFont_(std::make_shared<const FontBytes>(builtIns->Fallback))
    , caches_(caches)
{
}

TextEngine::~TextEngine()
{
    Dispose();
}

void TextEngine::Dispose()
{
    // Without this, the destructor after an explicit Dispose would clear the caches again,
    // dropping whatever was put in them since.
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // Layouts, texts, clips, shapes, barcodes and outlines stay cached; only fonts and pictures
    // go.
    caches_.ResolvedFonts.Clear();
    caches_.Pictures.Clear();
    defaultFont_.reset();
    fallbackFont_.reset();
}

const TextEngine::FontBytes& TextEngine::DefaultFont() const
{
    ThrowIfDisposed();
    return *defaultFont_;
}

const TextEngine::FontBytes& TextEngine::FallbackFont() const
{
    ThrowIfDisposed();
    return *fallbackFont_;
}

void TextEngine::ThrowIfDisposed() const
{
    if (disposed_) {
        throw Tamsel::InvalidOperationError("The text engine is used after it was disposed");
    }
}

}
