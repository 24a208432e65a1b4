// Unicode white space at the ends of UTF-8 text.
#pragma once

#include <string_view>

namespace Tamsel::WhiteSpaceText {

// The text without the white space at both ends.
std::string_view Trim(std::string_view text);
// The text without the white space at its end.
std::string_view TrimEnd(std::string_view text);
// The UTF-16 code unit has the Unicode White_Space property.
bool IsWhiteSpace(char16_t unit);

}
