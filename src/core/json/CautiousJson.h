// The web-safe JSON writer of the program's own files: compact or indented, with cautious escapes.
#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <string>

namespace Orvane::Core {

// Keys in stored order; whole numbers without a fraction, others in shortest round-trip form;
// characters outside printable ASCII and & ' + < > ` as \u escapes with upper-case digits (beyond
// the BMP as two surrogate escapes), the quotation mark and the backslash as \" and \\.
// Malformed UTF-8 is written as U+FFFD.
struct CautiousJson {
    // No white space between tokens.
    static std::string Compact(const Json& node);

    // Equals Compact(node).size(), without building the text.
    static std::size_t CompactSize(const Json& node);

    // Two spaces per level, "key": value, line feeds; empty objects and arrays as {} and [].
    static std::string Indented(const Json& node);
};

}
