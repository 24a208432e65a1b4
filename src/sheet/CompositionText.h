// The text of composition files: compact JSON with every character beyond printable ASCII escaped.
#pragma once

#include "core/Json.h"

#include <cstddef>
#include <string>

namespace Orvane::SheetComposition {

// Compact, keys in stored order, whole numbers without a fraction; characters outside printable
// ASCII and & ' + < > ` as \u escapes with upper-case digits, the quotation mark and the backslash
// escaped as \" and \\. Malformed UTF-8 is written as U+FFFD.
std::string CompositionText(const Core::Json& node);

// Equals CompositionText(node).size(), without building the text.
std::size_t CompositionTextSize(const Core::Json& node);

}
