// Whether a text is a GUID in one of its usual written forms.
#include "core/text/GuidText.h"

#include <array>
#include <cstddef>

namespace Orvane::Core {

namespace {

// Tells whether a text is a GUID in any accepted form, without producing its value. The
// fixed-length forms are checked by size and digits, the enclosed ones through GuidText::IsValid.
// The hexadecimal list is parsed from the front: the Take helpers remove what they recognise from
// the view, and the first mismatch ends the check.
bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool AllHex(std::string_view text)
{
    for (const char c : text) {
        if (!IsHex(c)) {
            return false;
        }
    }
    return true;
}

// Reads "0x" and 1 to maxDigits hexadecimal digits from the front of the text.
bool TakeHexNumber(std::string_view& text, std::size_t maxDigits)
{
    if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return false;
    }
    std::size_t digits = 0;
    // Counts the whole run of digits, even past maxDigits, so a number that is too long fails here
    // instead of being cut: "0x123" with a limit of 2 is refused.
    while (2 + digits < text.size() && IsHex(text[2 + digits])) {
        ++digits;
    }
    if (digits == 0 || digits > maxDigits) {
        return false;
    }
    text.remove_prefix(2 + digits);
    return true;
}

bool TakeChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// {0xdddddddd,0xdddd,0xdddd,{0xdd,0xdd,0xdd,0xdd,0xdd,0xdd,0xdd,0xdd}}
bool HexList(std::string_view text)
{
    if (!TakeChar(text, '{')) {
        return false;
    }
    constexpr std::array<std::size_t, 3> Leading = {8, 4, 4};
    for (const std::size_t digits : Leading) {
        if (!TakeHexNumber(text, digits) || !TakeChar(text, ',')) {
            return false;
        }
    }
    if (!TakeChar(text, '{')) {
        return false;
    }
    constexpr int TrailingBytes = 8;
    for (int i = 0; i < TrailingBytes; ++i) {
        // The first seven bytes end in a comma and the eighth in the inner closing brace.
        if (!TakeHexNumber(text, 2) || !TakeChar(text, i + 1 < TrailingBytes ? ',' : '}')) {
            return false;
        }
    }
    return TakeChar(text, '}') && text.empty();
}

bool Enclosed(std::string_view text, char open, char close)
{
    // The size is tested first, since front and back need a text that is not empty; 38 is 36
    // characters plus the two enclosing ones.
    return text.size() == 38 && text.front() == open && text.back() == close && GuidText::IsValid(text.substr(1, 36));
}

}

bool GuidText::Parses(std::string_view text)
{
    return (text.size() == 32 && AllHex(text)) || GuidText::IsValid(text) || Enclosed(text, '{', '}')
        || Enclosed(text, '(', ')') || HexList(text);
}

}
