// Reading the translation catalogue delivered beside the program.
#pragma once

#include "localization/CatalogueRules.h"

#include <string>
#include <string_view>

namespace Orvane::Localization {

class TranslationFile {
public:
    // Relative to the program folder.
    static constexpr std::string_view RelativePath = "Resources/Interface translations.json";

    // The catalogue of the file in programFolder. A missing or unreadable file fails with
    // Orvane::Platform::IoError; text that is not a JSON object of language codes to objects of
    // string texts fails with Tamsel::JsonParseError.
    static Catalogue Read(const std::string& programFolder);

    // The catalogue held by the JSON text; failures as for Read.
    static Catalogue Parse(std::string_view bytes);
};

}
