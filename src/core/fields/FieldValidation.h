// The value rules of a document's "variables" array.
#pragma once

#include "core/json/JsonFwd.h"

#include <string_view>

namespace Orvane::Core {

class FieldValidation {
public:
    static constexpr std::size_t MaxVariables = 64;

    // Checks the items in order and throws the first fault: INVALID_DOCUMENT with the field
    // "variables." and the rule's name, or MISSING_STRING/INVALID_STRING "kind". A document
    // without "variables", or with null there, passes.
    static void Validate(const Json& document);

    // 1 to 40 characters, no white space at either end, no brace and no control character.
    static bool ValidName(std::string_view name);
    // 14 ASCII digits whose last is the GS1 check digit of the first 13.
    static bool ValidGtin(std::string_view text);
};

}
