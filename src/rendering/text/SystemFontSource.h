// The fonts installed on the system, as the text engine asks about them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// One style of an installed family: what the engine reads of a typeface, and where its file is.
struct SystemTypeface {
    // The typeface's own (first) family name.
    std::string family;
    // Empty when the font has none.
    std::string postScriptName;
    // OpenType weight (400 regular, 700 bold).
    int weight = 400;
    // Italic or oblique.
    bool slanted = false;
    std::filesystem::path file;
    std::int32_t faceIndex = 0;
};

class SystemFontSource {
public:
    virtual ~SystemFontSource() = default;

    // Every family name the system offers, in the source's order; a font may bring several.
    virtual const std::vector<std::string>& FamilyNames() const = 0;
    // The styles of the family named exactly so, in the source's order; an entry is absent when its
    // typeface cannot be made. Empty for a family the system does not offer. The list lives and stays
    // as it is while the source does: every text layout reads it, so it is not copied out.
    virtual const std::vector<std::optional<SystemTypeface>>& Styles(const std::string& family) const = 0;
};

}
