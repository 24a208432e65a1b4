// Choosing the font of a text element among the built-in faces and the system's fonts, and the
// fonts loaded for it, kept in the session's cache.
#include "rendering/text/TextEngine.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/FontFaceFacts.h"
#include "rendering/text/TextCaches.h"
#include "rendering/text/TextElementReads.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>

namespace Orvane::Rendering {
namespace {

// Turns an element's family, face, bold and italic into one loaded font. Resolve checks the names
// against what Faces offers, lets an installed style replace the face for bold or italic, and
// looks in the cache under the final pair; on a miss Load reads a resource or system font file and
// Store caches it. Names that are not offered give the default font, while files that cannot be
// loaded or cached fail. Families and Faces also serve callers without an engine.
constexpr std::string_view BuiltInFamily = "Inter";
constexpr std::string_view DefaultFace = "Inter-Regular";
// The built-in faces of "Inter" in the order they are offered; all but the default are read from
// the face name followed by ".ttf".
constexpr std::array<std::string_view, 3> BuiltInFaces = {"Inter-Regular", "Inter-Medium", "Inter-SemiBold"};

bool Contains(const std::vector<std::string>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool LoadedFromResources(std::string_view family, std::string_view face)
{
    // The default face is left out because the engine already holds it and Resolve returns it
    // before Load is reached.
    return family == BuiltInFamily && face != DefaultFace
           && std::find(BuiltInFaces.begin(), BuiltInFaces.end(), face) != BuiltInFaces.end();
}

// The face of the first style that answers a bold or italic request; none when no style does.
std::optional<std::string> StyledFace(const std::string& family, bool bold, bool italic,
                                      const SystemFontSource& fontSource)
{
    for (const auto& style : fontSource.Styles(family)) {
        // Weight matters only for a bold request, but the slant must match either way: bold alone
        // skips a slanted bold and takes the first upright style that is heavy enough, while
        // italic alone takes the first slanted style of whatever weight.
        if (!style || (bold && style->weight < BoldWeight) || style->slanted != italic) {
            continue;
        }
        return style->postScriptName;
    }
    return std::nullopt;
}

// The whole font file of an installed typeface, refused above the size limit.
std::vector<unsigned char> ReadSystemFontFile(const SystemTypeface& typeface)
{
    // Opened at its end so that tellg gives the length; a file that does not open counts as length
    // -1 and fails below.
    std::ifstream stream(typeface.file, std::ios::binary | std::ios::ate);
    const auto length = stream ? static_cast<std::int64_t>(stream.tellg()) : -1;
    // Checked before the buffer is allocated. A file of exactly 33,554,432 bytes passes, one byte
    // more fails.
    if (length < 0 || length > TextEngine::SystemFontFileLimit) {
        throw Tamsel::TamselError("FONT_RESOURCE_LIMIT", "");
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    // Back to the start, since opening left the position at the end and the read would get
    // nothing.
    stream.seekg(0);
    if (!stream.read(reinterpret_cast<char*>(bytes.data()), length) || stream.gcount() != length) {
        throw Tamsel::TamselError("FONT_RESOURCE_LIMIT", "");
    }
    return bytes;
}

}

std::vector<std::string> TextEngine::Families(const SystemFontSource& fontSource)
{
    std::vector<std::string> families{std::string(BuiltInFamily)};
    // Starts with the built-in family, so an installed font of the same name is not listed twice.
    std::unordered_set<std::string> seen{families.front()};
    for (const auto& name : fontSource.FamilyNames()) {
        if (seen.insert(name).second) {
            families.push_back(name);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("ru", "RU"), status));
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU has no collator for ru-RU: ") + u_errorName(status));
    }
    // Names the collator holds equal keep their earlier order, because the sort is stable.
    std::stable_sort(families.begin(), families.end(), [&](const std::string& left, const std::string& right) {
        UErrorCode compareStatus = U_ZERO_ERROR;
        return collator->compareUTF8(left, right, compareStatus) == UCOL_LESS;
    });
    return families;
}

std::vector<TextEngine::FamilyFace> TextEngine::Faces(const std::string& family, const SystemFontSource& fontSource)
{
    std::vector<FamilyFace> faces;
    // Compares the whole pair, so the same face name under another family is kept; the first
    // occurrence decides the position.
    const auto add = [&](FamilyFace pair) {
        if (std::find(faces.begin(), faces.end(), pair) == faces.end()) {
            faces.push_back(std::move(pair));
        }
    };
    for (const auto& style : fontSource.Styles(family)) {
        if (style) {
            // A style without a PostScript name is offered under the requested family name, which
            // Load can match against the style's family.
            add({style->family, style->postScriptName.empty() ? family : style->postScriptName});
        }
    }
    if (family == BuiltInFamily) {
        for (const auto face : BuiltInFaces) {
            add({family, std::string(face)});
        }
    }
    return faces;
}

std::shared_ptr<const TextEngine::FontBytes> TextEngine::Resolve(const Core::Json* element)
{
    ThrowIfDisposed();
    const auto fontSource = fontSource_();
    const auto family = TextElementReads::StringOr(element, "fontFamily", BuiltInFamily);
    auto face = TextElementReads::StringOr(element, "fontName", DefaultFace);
    const bool installed = Contains(fontSource->FamilyNames(), family);
    // An unknown family is not an error: the element is shaped with the default font. The built-in
    // family passes even when the system lacks it.
    if (family != BuiltInFamily && !installed) {
        return defaultFont_;
    }
    // A face equal to the family names no particular face, so it skips the check against the
    // offered ones.
    if (face != family) {
        const auto offered = Faces(family, *fontSource);
        if (std::none_of(offered.begin(), offered.end(), [&](const FamilyFace& pair) { return pair.face == face; })) {
            return defaultFont_;
        }
    }
    const bool bold = TextElementReads::FlagOr(element, "bold", false);
    const bool italic = TextElementReads::FlagOr(element, "italic", false);
    // Only an installed family is searched for a real bold or italic style. When none fits, or its
    // name is empty, the face stays as it was and the layout may embolden or slant the glyphs
    // itself.
    if ((bold || italic) && installed) {
        if (auto styled = StyledFace(family, bold, italic, *fontSource); styled && !styled->empty()) {
            face = std::move(*styled);
        }
    }
    // Tested only now because the style search above may have changed the face.
    if (family == BuiltInFamily && face == DefaultFace) {
        return defaultFont_;
    }
    // Built from the final face: a bold request that ends at some face shares its entry with an
    // element naming that face directly.
    const auto key = family + "|" + face;
    if (auto cached = caches_.ResolvedFonts.Find(key)) {
        return cached;
    }
    auto font = Load(family, face, *fontSource);
    Store(key, font);
    return font;
}

std::shared_ptr<const TextEngine::FontBytes> TextEngine::Load(const std::string& family, const std::string& face,
                                                              const SystemFontSource& fontSource) const
{
    // Asked first, so these faces come from the resources even when the system has the family
    // installed.
    if (LoadedFromResources(family, face)) {
        return std::make_shared<const FontBytes>(resourceReader_(face + ".ttf"), 0, std::nullopt);
    }
    if (!Contains(fontSource.FamilyNames(), family)) {
        throw Tamsel::TamselError("FONT_MISSING", family);
    }
    for (const auto& style : fontSource.Styles(family)) {
        // The first match wins, by PostScript name or by family name. The face index goes along
        // because one font file can hold several faces.
        if (style && (style->postScriptName == face || style->family == face)) {
            return std::make_shared<const FontBytes>(ReadSystemFontFile(*style), style->faceIndex, std::nullopt);
        }
    }
    throw Tamsel::TamselError("FONT_MISSING", face);
}

void TextEngine::Store(const std::string& key, std::shared_ptr<const FontBytes> font)
{
    const std::size_t held = font->HeldBytes();
    // A font the cache does not accept fails the request instead of being used uncached, so
    // Resolve never returns a font it loaded but could not store.
    if (!caches_.ResolvedFonts.Store(key, std::move(font), held)) {
        throw Tamsel::TamselError("FONT_RESOURCE_LIMIT", "");
    }
}

std::size_t TextEngine::ResolvedFontCount() const
{
    return caches_.ResolvedFonts.Count();
}

}
