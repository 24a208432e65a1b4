// Checking and reading the content of settings.json.
#include "appcore/shell/SettingsContent.h"

#include "appcore/shell/ProfileReads.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "localization/UiLanguage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// The members of SettingsRow, in the order it is written.
constexpr std::array<std::string_view, 11> SettingsKeys {"version", "theme", "language", "units", "qualityDPI",
    "outputWarnings", "rulers", "grid", "smart", "sharedSheets", "captions"};

// Searches with ==, which lets a table of string_view be matched against a std::string. The match
// is exact, letter case included: "dark" is no theme.
template <typename Choices> bool SettingsChoice(const Choices& choices, const auto& value)
{
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices);
}

std::int32_t RequiredSettingsInt32(const Json& settings, const char* key)
{
    const auto found = settings.find(key);
    // An absent key and a value WholeInt32 refuses both end as an empty optional, so they share
    // one error below.
    const auto value = found == settings.end() ? std::nullopt : ProfileReads::WholeInt32(*found);
    if (!value) {
        throw TamselError("INVALID_INTEGER", key);
    }
    return *value;
}

void CheckSettingsShape(const Json& settings)
{
    const auto unknown = [] { return InvalidDataError(std::string(SettingsUnknownText)); };
    if (!settings.is_object()) {
        throw unknown();
    }
    // One unknown key refuses the whole file, so a new setting has to be added to SettingsKeys
    // before a file holding it can load or be saved.
    for (const auto& member : settings.items()) {
        if (!SettingsChoice(SettingsKeys, member.key())) {
            throw unknown();
        }
    }
    const auto version = settings.find("version");
    // An empty optional is unequal to 1, so a version that is no whole number fails here just as
    // version 2 does.
    if (version == settings.end() || ProfileReads::WholeInt32(*version) != 1) {
        throw unknown();
    }
}

}

// The order of the checks decides which error is seen: a file with both an unknown key and a wrong
// unit reports the unknown key. The shape comes first, so the reads after it can rely on an
// object.
void ValidateSettings(const Json& settings)
{
    CheckSettingsShape(settings);
    const std::int32_t qualityDpi = RequiredSettingsInt32(settings, "qualityDPI");
    // Called only for its exception; the result is dropped. Passing no fallback is what makes the
    // member required.
    ProfileReads::Flag(settings, "outputWarnings", std::nullopt);
    for (const char* key : {"rulers", "grid", "smart", "sharedSheets"}) {
        // The false is never used as a value. It only lets the key be absent or null; ReadSettings
        // picks the real default, which is true for "rulers".
        ProfileReads::Flag(settings, key, false);
    }
    const std::string units = ValueRules::S(settings, "units");
    const std::string theme = ValueRules::S(settings, "theme");
    const std::string language = ValueRules::S(settings, "language");

    static constexpr std::array<std::int32_t, 4> resolutions {0, 203, 300, 600};
    static constexpr std::array<std::string_view, 3> unitChoices {"mm", "cm", "in"};
    static constexpr std::array<std::string_view, 4> themes {"System", "Light", "Dark", "Gray"};
    if (!SettingsChoice(resolutions, qualityDpi) || !SettingsChoice(unitChoices, units)
        || !SettingsChoice(themes, theme)
        || !Orvane::Localization::LanguageRules::IsSupported(language, UiLanguage::Choices())) {
        throw InvalidDataError(std::string(SettingsValueText));
    }
}

void ReadSettings(const Json& settings, ProgramSettings& into)
{
    // The values are read into locals first, so a member that fails here leaves `into` untouched.
    const std::int32_t qualityDpi = RequiredSettingsInt32(settings, "qualityDPI");
    const bool outputWarnings = ProfileReads::Flag(settings, "outputWarnings", std::nullopt);
    const bool rulers = ProfileReads::Flag(settings, "rulers", true);
    const bool grid = ProfileReads::Flag(settings, "grid", false);
    const bool smart = ProfileReads::Flag(settings, "smart", true);
    const bool sharedSheets = ProfileReads::Flag(settings, "sharedSheets", true);
    std::string units = ValueRules::S(settings, "units");
    std::string theme = ValueRules::S(settings, "theme");
    std::string language = ValueRules::S(settings, "language");

    into.qualityDpi = qualityDpi;
    into.outputWarnings = outputWarnings;
    into.rulers = rulers;
    into.grid = grid;
    into.smart = smart;
    into.sharedSheets = sharedSheets;
    into.captions = ProfileReads::Flag(settings, "captions", false);
    into.units = std::move(units);
    // The program has no gray look of its own any more.
    into.theme = theme == "Gray" ? "Light" : std::move(theme);
    into.language = std::move(language);
}

}
