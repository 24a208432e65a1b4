// Lookups in text catalogues: interface texts by language and key, error texts by error code.
#include "localization/CatalogueRules.h"

namespace Orvane::Localization {

std::string CatalogueRules::Text(const Catalogue& catalogue, std::string_view language, std::string_view key)
{
    // The catalogue maps compare with std::less<>, so a string_view is looked up as it is, without
    // a temporary string.
    const auto section = catalogue.find(language);
    if (section == catalogue.end()) {
        return std::string(key);
    }
    const auto text = section->second.find(key);
    return text == section->second.end() ? std::string(key) : text->second;
}

std::string CatalogueRules::Error(const TextSection& catalogue, std::string_view code, std::string_view fallback,
                                  std::string_view detail)
{
    // Unlike Text, a miss gives the caller's fallback, and the detail below is appended to that
    // too: fallback "Failed" with detail "Поле" gives "Failed · Поле".
    const auto stored = catalogue.find("error." + std::string(code));
    std::string text = stored == catalogue.end() ? std::string(fallback) : stored->second;
    if (!detail.empty()) {
        text += " · ";
        text += detail;
    }
    return text;
}

}
