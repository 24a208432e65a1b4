// A text's bytes, for tests that hand text to code that takes bytes.
#pragma once

#include <string_view>
#include <vector>

namespace TestSupport {

inline std::vector<unsigned char> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

}
