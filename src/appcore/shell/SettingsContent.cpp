// Checking and reading the content of settings.json.
#include "appcore/shell/SettingsContent.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "localization/UiLanguage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace Tamsel {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// The members of SettingsRow, in the order it is written.
constexpr std::array<std::string_view, 11> SettingsKeys {"version", "theme", "language", "units", "qualityDPI",
    "outputWarnings", "rulers", "grid", "smart", "sharedSheets", "captions"};

template <typename Choices> bool SettingsChoice(const Choices& choices, const auto& value)
{
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices);
}

// A number token without fraction or exponent within 32 bits; none for anything else.
std::optional<std::int32_t> SettingsInt32(const Json& node)
{
    if (node.is_number_unsigned()) {
        const auto value = node.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int32_t>(value);
        }
    } else if (node.is_number_integer()) {
        const auto value = node.get<std::int64_t>();
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(value);
        }
    }
    return std::nullopt;
}

std::int32_t RequiredSettingsInt32(const Json& settings, const char* key)
{
    const auto found = settings.find(key);
    const auto value = found == settings.end() ? std::nullopt : SettingsInt32(*found);
    if (!value) {
        throw TamselError("INVALID_INTEGER", key);
    }
    return *value;
}

// Absent or null gives the fallback; a required flag has none.
bool SettingsFlag(const Json& settings, const char* key, std::optional<bool> fallback)
{
    const auto found = settings.find(key);
    if ((found == settings.end() || found->is_null()) && fallback) {
        return *fallback;
    }
    if (found == settings.end() || !found->is_boolean()) {
        throw TamselError("INVALID_BOOLEAN", key);
    }
    return found->get<bool>();
}

void CheckSettingsShape(const Json& settings)
{
    const auto unknown = [] { return InvalidDataError(std::string(SettingsUnknownText)); };
    if (!settings.is_object()) {
        throw unknown();
    }
    for (const auto& member : settings.items()) {
        if (!SettingsChoice(SettingsKeys, member.key())) {
            throw unknown();
        }
    }
    const auto version = settings.find("version");
    if (version == settings.end() || SettingsInt32(*version) != 1) {
        throw unknown();
    }
}

}

void ValidateSettings(const Json& settings)
{
    CheckSettingsShape(settings);
    const std::int32_t qualityDpi = RequiredSettingsInt32(settings, "qualityDPI");
    SettingsFlag(settings, "outputWarnings", std::nullopt);
    for (const char* key : {"rulers", "grid", "smart", "sharedSheets"}) {
        SettingsFlag(settings, key, false);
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
    const std::int32_t qualityDpi = RequiredSettingsInt32(settings, "qualityDPI");
    const bool outputWarnings = SettingsFlag(settings, "outputWarnings", std::nullopt);
    const bool rulers = SettingsFlag(settings, "rulers", true);
    const bool grid = SettingsFlag(settings, "grid", false);
    const bool smart = SettingsFlag(settings, "smart", true);
    const bool sharedSheets = SettingsFlag(settings, "sharedSheets", true);
    std::string units = ValueRules::S(settings, "units");
    std::string theme = ValueRules::S(settings, "theme");
    std::string language = ValueRules::S(settings, "language");

    into.qualityDpi = qualityDpi;
    into.outputWarnings = outputWarnings;
    into.rulers = rulers;
    into.grid = grid;
    into.smart = smart;
    into.sharedSheets = sharedSheets;
    into.captions = SettingsFlag(settings, "captions", false);
    into.units = std::move(units);
    // The program has no gray look of its own any more.
    into.theme = theme == "Gray" ? "Light" : std::move(theme);
    into.language = std::move(language);
}

}
