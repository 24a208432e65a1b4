// Character counts, cuts and ordinal comparison of UTF-8 text in UTF-16 code units.
#pragma once

#include <string>
#include <string_view>

namespace Orvane::Core::Utf16 {

// The text's scalar values; a malformed UTF-8 sequence reads as U+FFFD.
std::u32string CodePoints(std::string_view utf8);

// Number of UTF-16 code units of the text.
std::size_t Length(std::string_view utf8);

// The longest prefix of at most `units` UTF-16 code units; never splits a character.
std::string Prefix(std::string_view utf8, std::size_t units);
// The longest suffix of at most `units` UTF-16 code units; never splits a character.
std::string Suffix(std::string_view utf8, std::size_t units);

std::u16string ToUtf16(std::string_view utf8);
// Appends the scalar value's UTF-8 bytes; the caller keeps surrogates and values past U+10FFFF out.
void AppendUtf8(std::string& out, char32_t c);
std::string ToUtf8(std::u16string_view utf16);

// Ordinal comparison in UTF-16 code-unit order: negative, zero or positive.
int CompareOrdinal(std::string_view a, std::string_view b);

}
