// The installed fonts as Fontconfig lists them.
#pragma once

#include "rendering/text/SystemFontSource.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct _FcConfig;

namespace Orvane::Rendering {

// The family names are read when the source is made, and each family's styles when first asked; both
// are kept for the life of the source (a font installed later shows up in the next source): text
// elements resolve their fonts on every layout, and listing a family's styles costs tens of
// microseconds. Safe to use from several threads. Styles come lightest first, upright before slanted
// at equal weight, then by PostScript name, so that a bold request finds the plain bold before the
// black. A named instance of a variable font is listed as a style that cannot be made: a face is
// loaded from its file and face index alone.
class FontconfigFontSource final : public SystemFontSource {
public:
    // The system's configuration, as Fontconfig finds it (FONTCONFIG_FILE included).
    FontconfigFontSource();
    // Only the fonts that this configuration file names; no process-wide state is touched.
    explicit FontconfigFontSource(const std::filesystem::path& configFile);
    ~FontconfigFontSource() override;

    FontconfigFontSource(const FontconfigFontSource&) = delete;
    FontconfigFontSource& operator=(const FontconfigFontSource&) = delete;

    const std::vector<std::string>& FamilyNames() const override { return familyNames_; }
    const std::vector<std::optional<SystemTypeface>>& Styles(const std::string& family) const override;

private:
    using StyleList = std::vector<std::optional<SystemTypeface>>;

    // Fills the family names; releases the configuration when that fails, as no destructor will run.
    void ListFamilies();
    StyleList ListStyles(const std::string& family) const;

    _FcConfig* config_;
    std::vector<std::string> familyNames_;
    mutable std::mutex stylesMutex_;
    // One entry per family name; empty until the family is first asked for.
    mutable std::unordered_map<std::string, std::optional<StyleList>> styles_;
};

}
