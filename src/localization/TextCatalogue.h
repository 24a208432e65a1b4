// The program's catalogued user texts and the user text of any failure, over one flat catalogue.
#pragma once

#include "localization/CatalogueRules.h"

#include <exception>
#include <string>
#include <string_view>

namespace Orvane::Localization {

// Read-only once made, so it may be read from any thread.
class TextCatalogue {
public:
    explicit TextCatalogue(TextSection texts);

    // The key's text; the key itself when the catalogue holds no texts at all; otherwise a key
    // missing from it fails with Tamsel::TamselError RESOURCE_KEY (field: the key).
    std::string Get(std::string_view key) const;

    // The text a user sees for the failure (none counts as a general failure): an invalid-data
    // failure keeps its finished message; a coded error shows the text of "error." + code (else
    // "error.general"), then " · " and its field when the field is Russian; JSON failures show
    // "error.json", file failures "error.file", everything else "error.general". Fails only as Get
    // fails for a missing key, never with the failure it describes.
    std::string Error(const std::exception_ptr& failure) const;
    std::string Error(const std::exception& failure) const;

    // The field reaches the user only when it holds a basic Cyrillic letter (А to я; Ё and ё are not).
    static bool HasCyrillicLetter(std::string_view text);

private:
    TextSection texts_;
};

}
