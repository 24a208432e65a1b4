// Header names compare ignoring ASCII letter case (RFC 9110); nothing else of the text is folded.
#pragma once

#include <algorithm>
#include <string_view>

namespace Orvane::Platform {

inline bool EqualIgnoringAsciiCase(std::string_view left, std::string_view right)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(left, right, [&](char a, char b) { return lower(a) == lower(b); });
}

}
