// Identifiers: the text form of stored files (8-4-4-4-12 hexadecimal digits, no braces) and new
// random ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Core {

class GuidText {
public:
    // Either letter case is accepted; identifiers are still compared as exact texts.
    static bool IsValid(std::string_view text);
    // Any of the forms GUIDs are commonly written in, with hexadecimal digits of either case:
    // 32 digits; 8-4-4-4-12 digits with hyphens; that form in braces or in parentheses; and the
    // hexadecimal list {0x…,0x…,0x…,{0x…,…}} of 1-8, 1-4, 1-4 and eight times 1-2 digits.
    // Nothing around the text, no spaces inside.
    static bool Parses(std::string_view text);

    // A random version 4 GUID from OpenSSL's generator, lower-case with hyphens.
    static std::string New();
    // The same as 32 lower-case hexadecimal digits, for file names.
    static std::string NewCompact();
    // As many as New would make one by one, from a single draw of the generator, whose every call
    // costs more than the formatting (a layout of guides makes thousands at once).
    static std::vector<std::string> NewMany(std::size_t count);
};

}
