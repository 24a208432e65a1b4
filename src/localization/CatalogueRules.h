// Lookups in text catalogues: interface texts by language and key, error texts by error code.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Orvane::Localization {

// Key to text; keys compare ordinally (byte order of UTF-8 is UTF-16 order for equality).
using TextSection = std::map<std::string, std::string, std::less<>>;
// Language code to its section.
using Catalogue = std::map<std::string, TextSection, std::less<>>;

class CatalogueRules {
public:
    // The section's text for the key; the key itself when the section or the key is missing.
    static std::string Text(const Catalogue& catalogue, std::string_view language, std::string_view key);

    // The text stored under "error." + code (the fallback when there is none), then " · " and the
    // detail when the detail is not empty.
    static std::string Error(const TextSection& catalogue, std::string_view code, std::string_view fallback,
                             std::string_view detail);
};

}
