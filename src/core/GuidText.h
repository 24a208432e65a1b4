// The text form of identifiers in stored files: 8-4-4-4-12 hexadecimal digits, no braces.
#pragma once

#include <string_view>

namespace Orvane::Core {

class GuidText {
public:
    // Either letter case is accepted; identifiers are still compared as exact texts.
    static bool IsValid(std::string_view text);
};

}
