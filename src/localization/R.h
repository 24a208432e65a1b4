// The program's one source of catalogued user texts and of the user text of any failure.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Tamsel {

// The texts of Resources/ru.json beside the program, read once on first use (from any thread)
// and never changed; see Orvane::Localization::TextCatalogue for the rules.
class R {
public:
    // The key's text; the key itself when the catalogue is empty; otherwise a missing key fails
    // with TamselError RESOURCE_KEY (field: the key). Barcode kind titles are "kind." + kind.
    static std::string Get(std::string_view key);

    // The user text of the failure (none is a general failure).
    static std::string Error(const std::exception_ptr& failure);
    static std::string Error(const std::exception& failure);
};

}
