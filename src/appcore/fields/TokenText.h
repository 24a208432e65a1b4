// Field tokens as plain text in an object's value: which of them it holds, and one replaced by another.
#pragma once

#include "appcore/fields/FieldMaking.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// The token of every field, in field order.
std::vector<std::string> FieldTokens(const FieldRefs& fields);

// The tokens found in the text (exact comparison), each once, in the order given.
std::vector<std::string> PresentTokens(std::string_view text, std::span<const std::string> tokens);

// Every occurrence of `from` replaced by `to`, left to right, a replacement never searched again.
std::string ReplacedEverywhere(std::string_view text, std::string_view from, std::string_view to);

}
