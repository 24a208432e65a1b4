// Path texts compared ignoring case: simple Unicode case folding, code point by code point.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel::PathCase {

// Bytes that are not valid UTF-8 (legal in Linux file names) are kept unchanged.
std::string Fold(std::string_view text);

bool Equal(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);

}
