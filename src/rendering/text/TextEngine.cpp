// The text engine's built-in fonts and its lifetime.
#include "rendering/text/TextEngine.h"

#include "BuiltInFontDigest.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/TextCaches.h"

namespace Orvane::Rendering {
namespace {

constexpr const char* DefaultFontFile = "Inter-Regular.ttf";
constexpr const char* FallbackFontFile = "NotoSansCJKsc-Regular.otf";
constexpr const char* DigestListPath = "Resources/font-hashes.json";

// The expected digest of every entry must be a string, and the fallback font's must be there.
std::string FallbackDigest(const std::string& digestListText)
{
    const auto list = Core::StrictJson::ParseDocument(digestListText);
    for (const auto& [name, digest] : list.items()) {
        Core::ValueRules::S(list, name);
    }
    return Core::ValueRules::S(list, FallbackFontFile);
}

}

TextEngine::TextEngine(ResourceReader resourceReader, TextReader textReader, FontSourceAccess fontSource,
                       BudgetFactory budgetFactory, TextCaches& caches)
    : resourceReader_(std::move(resourceReader))
    , fontSource_(std::move(fontSource))
    , budgetFactory_(std::move(budgetFactory))
    , caches_(caches)
{
    defaultFont_ = std::make_shared<const FontBytes>(resourceReader_(DefaultFontFile), 0,
                                                     std::string(BuiltInDefaultFontDigest));
    const auto fallbackDigest = FallbackDigest(textReader(DigestListPath));
    fallbackFont_ = std::make_shared<const FontBytes>(resourceReader_(FallbackFontFile), 0, fallbackDigest);
}

TextEngine::~TextEngine()
{
    Dispose();
}

void TextEngine::Dispose()
{
    if (disposed_) {
        return;
    }
    disposed_ = true;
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
