// The one list of label and sheet templates: the built-in catalogue beside the program, read whole
// when the library is made.
#pragma once

#include "core/json/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// Immutable once made: every accessor hands out deep copies, so callers may change what they get.
class TemplateLibrary {
public:
    // Relative to the program folder.
    static constexpr std::string_view CatalogueFile = "Resources/Complete template catalogue.json";
    // Far above any catalogue we ship; a larger file is no catalogue.
    static constexpr std::size_t CatalogueByteLimit = 67'108'864;
    static constexpr std::size_t CatalogueDepthLimit = 64;
    static constexpr const char* DamagedCatalogue = "Встроенный каталог шаблонов повреждён.";

    // Reads the catalogue of the program folder. A missing or unreadable file fails with its file
    // failure, malformed JSON with JsonParseError, a root other than an array with InvalidDataError
    // DamagedCatalogue; nothing is kept then, so the next library tries again.
    explicit TemplateLibrary(const std::string& programFolder);

    // The catalogue's object entries in file order, used as they are (not validated); any other
    // entry is skipped. Failures as for the constructor.
    static std::vector<Orvane::Core::Json> ReadCatalogue(std::string_view bytes);

    // A fresh deep copy of every built-in record, in catalogue order.
    std::vector<Orvane::Core::Json> Builtins() const;
    // Builtins followed by the personal templates. There is no personal template store yet, so
    // this is the built-in catalogue alone.
    std::vector<Orvane::Core::Json> All() const;

private:
    std::vector<Orvane::Core::Json> builtins_;
};

}
