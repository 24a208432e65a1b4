// The interface languages the user can choose from and the culture each one formats numbers and dates with.
#include "localization/LanguageRules.h"

#include <algorithm>
#include <array>

namespace Orvane::Localization {
namespace {

struct Language {
    std::string_view code;
    std::string_view displayName;
};

// The order here is the order of the choices. The size is written out, so it must change with the
// list: a count left too large would add entries with empty codes, and IsSupported would then
// accept an empty code.
constexpr std::array<Language, 10> Languages{{
    {"system", "Как в системе"},
    {"ru", "Русский"},
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"pt-BR", "Português (Brasil)"},
    {"zh-Hans", "简体中文"},
    {"ja", "日本語"},
    {"ko", "한국어"},
}};

struct Culture {
    std::string_view code;
    std::string_view culture;
};

// Codes without a row, here "system" and "en", end at FallbackCulture. A new language needs a row
// here as well as in Languages, or its numbers and dates follow en-US.
constexpr std::array<Culture, 8> Cultures{{
    {"ru", "ru-RU"},
    {"de", "de-DE"},
    {"fr", "fr-FR"},
    {"es", "es-ES"},
    {"pt-BR", "pt-BR"},
    {"zh-Hans", "zh-CN"},
    {"ja", "ja-JP"},
    {"ko", "ko-KR"},
}};

constexpr std::string_view FallbackCulture = "en-US";

}

std::vector<LanguageChoice> LanguageRules::CreateChoices()
{
    std::vector<LanguageChoice> choices;
    choices.reserve(Languages.size());
    for (const Language& language : Languages) {
        choices.push_back({std::string(language.code), std::string(language.displayName)});
    }
    return choices;
}

bool LanguageRules::IsSupported(std::string_view code, const std::vector<LanguageChoice>& choices)
{
    return std::any_of(choices.begin(), choices.end(),
                       [code](const LanguageChoice& choice) { return choice.code == code; });
}

icu::Locale LanguageRules::DisplayCulture(std::optional<std::string_view> code)
{
    // Starting from the fallback covers both an absent code and one the search does not find.
    std::string_view culture = FallbackCulture;
    if (code) {
        const auto found = std::find_if(Cultures.begin(), Cultures.end(),
                                        [&](const Culture& entry) { return entry.code == *code; });
        if (found != Cultures.end()) {
            culture = found->culture;
        }
    }
    // The names are fixed well-formed tags, so the status can only report success.
    UErrorCode status = U_ZERO_ERROR;
    // The length is passed because a string_view does not promise a terminating zero.
    return icu::Locale::forLanguageTag(icu::StringPiece(culture.data(), static_cast<std::int32_t>(culture.size())),
                                       status);
}

}
