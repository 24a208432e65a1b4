// The installed fonts as Fontconfig lists them.
#include "rendering/text/FontconfigFontSource.h"

#include "platform/files/FileSystem.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <unordered_set>

namespace Orvane::Rendering {
namespace {

// Lists the installed fonts through a Fontconfig configuration that the source owns from
// construction to destruction. Construction reads the family names and enters each one with no
// styles; the first Styles call for a family lists its faces, sorts them and keeps the result.
// Listing goes through List for the query and Typeface for turning a pattern into a
// SystemTypeface.
struct FontSetFree {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetFree>;

// The text belongs to the pattern, so it must be used or copied before the font set goes. Null
// past the last value is what ends the loops over family names.
const char* Text(FcPattern* font, const char* object, int id = 0)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(font, object, id, &value) == FcResultMatch ? reinterpret_cast<const char*>(value)
                                                                          : nullptr;
}

// The fonts matching the pattern; family, style and file properties only.
FontSet List(FcConfig* config, FcPattern* pattern)
{
    // The argument list is variadic, so the closing null is cast to a real pointer type. A
    // property not named here is absent from the listed patterns, and Typeface would silently fall
    // back to its default for it.
    const std::unique_ptr<FcObjectSet, ObjectSetFree> objects(FcObjectSetBuild(
        FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_FILE, FC_INDEX, static_cast<char*>(nullptr)));
    FontSet set(FcFontList(config, pattern, objects.get()));
    if (!set) {
        throw std::bad_alloc();
    }
    return set;
}

bool Readable(const char* file)
{
    return file != nullptr && Platform::FileSystem::Readable(file);
}

// A font may carry several family names, so each is compared, byte for byte.
bool HasFamily(FcPattern* font, const std::string& family)
{
    for (int id = 0; const char* name = Text(font, FC_FAMILY, id); ++id) {
        if (family == name) {
            return true;
        }
    }
    return false;
}

// Gives none for a font that cannot be used: no readable file, no family name, or a named
// instance. Index 2 is the third face of a collection and passes; 0x10000 shifts down to 1 and is
// refused.
std::optional<SystemTypeface> Typeface(FcPattern* font)
{
    const char* file = Text(font, FC_FILE);
    const char* family = Text(font, FC_FAMILY);
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // The upper half of the index picks a named instance of a variable font.
    if (!Readable(file) || family == nullptr || (index >> 16) != 0) {
        return std::nullopt;
    }
    SystemTypeface typeface;
    // This is the font's first family name, which may differ from the one asked for when the font
    // was found by a later name.
    typeface.family = family;
    if (const char* postScriptName = Text(font, FC_POSTSCRIPT_NAME)) {
        typeface.postScriptName = postScriptName;
    }
    // A variable font gives a weight range; its default instance is taken as regular.
    double weight = FC_WEIGHT_REGULAR;
    FcPatternGetDouble(font, FC_WEIGHT, 0, &weight);
    // Fontconfig has its own weight scale: its regular, 80, becomes 400 and its bold, 200, becomes
    // 700.
    typeface.weight = static_cast<int>(FcWeightToOpenTypeDouble(weight));
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // Italic and oblique both count as slanted.
    typeface.slanted = slant != FC_SLANT_ROMAN;
    typeface.file = file;
    typeface.faceIndex = index;
    return typeface;
}

std::vector<std::string> ReadFamilyNames(FcConfig* config)
{
    // An empty pattern matches every font of the configuration.
    const std::unique_ptr<FcPattern, PatternFree> all(FcPatternCreate());
    const auto set = List(config, all.get());
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        if (!Readable(Text(font, FC_FILE))) {
            continue;
        }
        for (int id = 0; const char* name = Text(font, FC_FAMILY, id); ++id) {
            // Many faces share a family, so a name is added only the first time it is seen, which
            // keeps the names unique and in listing order.
            if (seen.insert(name).second) {
                names.emplace_back(name);
            }
        }
    }
    return names;
}

FcConfig* LoadConfig(const std::filesystem::path& configFile)
{
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) {
        throw std::bad_alloc();
    }
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue)
        || !FcConfigBuildFonts(config)) {
        // Nothing owns the configuration yet, so it is released here before the throw.
        FcConfigDestroy(config);
        throw std::runtime_error("Fontconfig cannot load the configuration " + configFile.string());
    }
    return config;
}

FcConfig* LoadSystemConfig()
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        throw std::runtime_error("Fontconfig cannot load the system configuration");
    }
    return config;
}

}

FontconfigFontSource::FontconfigFontSource()
    : config_(LoadSystemConfig())
{
    ListFamilies();
}

FontconfigFontSource::FontconfigFontSource(const std::filesystem::path& configFile)
    : config_(LoadConfig(configFile))
{
    ListFamilies();
}

void FontconfigFontSource::ListFamilies()
{
    // The destructor does not run when a constructor throws, so the configuration is released here
    // or it would leak.
    try {
        familyNames_ = ReadFamilyNames(config_);
        for (const auto& name : familyNames_) {
            // No value means not listed yet, which differs from a list that is empty.
            styles_.emplace(name, std::nullopt);
        }
    } catch (...) {
        FcConfigDestroy(config_);
        throw;
    }
}

FontconfigFontSource::~FontconfigFontSource()
{
    FcConfigDestroy(config_);
}

const std::vector<std::optional<SystemTypeface>>& FontconfigFontSource::Styles(const std::string& family) const
{
    // An unknown family gets this one shared empty list, so the returned reference stays valid and
    // the map does not grow.
    static const StyleList None;
    const std::lock_guard lock(stylesMutex_);
    // The families are all known from the start: entries are never added, and a list once listed
    // is never replaced, so the reference stays good without the lock.
    const auto entry = styles_.find(family);
    if (entry == styles_.end()) {
        return None;
    }
    // Listing happens under the lock, so two threads never list a family twice. If it throws, the
    // entry stays without a value and the next call tries again.
    if (!entry->second) {
        entry->second = ListStyles(family);
    }
    return *entry->second;
}

FontconfigFontSource::StyleList FontconfigFontSource::ListStyles(const std::string& family) const
{
    const std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Fontconfig matches family names without regard to case and blanks; the engine wants them exact.
    const auto set = List(config_, pattern.get());
    StyleList styles;
    for (int i = 0; i < set->nfont; ++i) {
        if (HasFamily(set->fonts[i], family)) {
            // A font Typeface refuses still takes a place in the list, as an entry without a
            // value.
            styles.push_back(Typeface(set->fonts[i]));
        }
    }
    // The leading 0 or 1 puts entries without a value last. The others go by weight, then upright
    // before slanted: 400 upright, 400 slanted, 700 upright. Name, file and face index settle
    // ties, so the order of usable faces does not depend on how Fontconfig listed them.
    const auto order = [](const std::optional<SystemTypeface>& style) {
        return style ? std::tuple(0, style->weight, style->slanted, style->postScriptName, style->file.native(),
                                  style->faceIndex)
                     : std::tuple(1, 0, false, std::string(), std::string(), 0);
    };
    std::stable_sort(styles.begin(), styles.end(),
                     [&](const auto& left, const auto& right) { return order(left) < order(right); });
    return styles;
}

}
