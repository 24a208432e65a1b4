// Identifiers: the text form of stored files (8-4-4-4-12 hexadecimal digits, no braces) and new
// random ones.
#pragma once

#include <string>
#include <string_view>

namespace Orvane::Core {

class GuidText {
public:
    // Either letter case is accepted; identifiers are still compared as exact texts.
    static bool IsValid(std::string_view text);

    // A random version 4 GUID from OpenSSL's generator, lower-case with hyphens.
    static std::string New();
    // The same as 32 lower-case hexadecimal digits, for file names.
    static std::string NewCompact();
};

}
