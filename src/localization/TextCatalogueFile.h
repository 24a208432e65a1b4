// Reading the flat catalogue of user texts delivered beside the program.
#pragma once

#include "localization/CatalogueRules.h"

#include <string>
#include <string_view>

namespace Orvane::Localization {

class TextCatalogueFile {
public:
    // Relative to the program folder.
    static constexpr std::string_view RelativePath = "Resources/ru.json";

    // The texts of the file in programFolder. The program must stay usable without them, so a
    // missing or unreadable file, and text that is not one JSON object of string values, give an
    // empty catalogue (whose texts are the keys themselves); so does the JSON literal null.
    static TextSection Read(const std::string& programFolder);

    // The texts held by the JSON text; failures as for Read.
    static TextSection Parse(std::string_view bytes);
};

}
