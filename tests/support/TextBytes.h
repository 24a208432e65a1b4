// Texts made for tests: a text's bytes, for code that takes bytes, and a text repeated, for limits
// counted in characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

inline std::vector<unsigned char> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

inline std::string Repeated(std::string_view text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

}
