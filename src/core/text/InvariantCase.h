// Case mapping of the invariant culture: one character at a time, the same in every locale.
#pragma once

#include <string>
#include <string_view>

namespace Orvane::Core::InvariantCase {

// Simple upper- and lower-case mappings of every character (no ß to SS); malformed UTF-8 stays as it is.
std::string Upper(std::string_view utf8);
std::string Lower(std::string_view utf8);
// Simple case folding, the form two texts share when they are equal ignoring case.
std::string Fold(std::string_view utf8);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}
