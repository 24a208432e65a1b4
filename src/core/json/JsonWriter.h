// The JSON writer's default escaping, as the host's small records and the object clipboard are
// written: compact or indented, every character outside printable ASCII escaped.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Orvane::Core {

// Text that cannot be written: a double that is not finite, text that is not valid UTF-8 (a
// lone surrogate among it), or nesting deeper than the limit.
class JsonWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JsonWriter {
    static constexpr std::size_t DepthLimit = 64;

    enum class Layout {
        Compact, // no white space between tokens
        Indented, // two spaces per level, "key": value, empty objects and arrays as {} and []
    };

    // Keys in stored order. Strings, member names alike: printable ASCII as it is except
    // " & ' + < > `, which become \u and four upper-case hexadecimal digits as every other
    // character does (beyond the BMP as two surrogate escapes); line feed, carriage return, tab,
    // backslash, backspace and form feed as \n \r \t \\ \b \f. Whole doubles up to 2^53 as
    // integers, other doubles in their shortest round-trip form. Throws JsonWriteError.
    static std::string Write(const Json& node, Layout layout = Layout::Compact, std::size_t depthLimit = DepthLimit);
    // One string token with that escaping, appended: for writers that stream a large document
    // instead of building its nodes. Throws JsonWriteError for text that is not UTF-8.
    static void AppendString(std::string& out, std::string_view text);
};

}
