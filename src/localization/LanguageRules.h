// The interface languages the user can choose from and the culture each one formats numbers and dates with.
#pragma once

#include <unicode/locid.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Localization {

struct LanguageChoice {
    std::string code;
    std::string displayName;
};

class LanguageRules {
public:
    // The fixed list, "system" first; a new list on every call.
    static std::vector<LanguageChoice> CreateChoices();

    // A choice has exactly this code (ordinal, case-sensitive).
    static bool IsSupported(std::string_view code, const std::vector<LanguageChoice>& choices);

    // The culture of the code (exact, case-sensitive); "en-US" for "system", "en", none and every unknown code.
    static icu::Locale DisplayCulture(std::optional<std::string_view> code);
};

}
