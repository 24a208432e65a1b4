// Integers of workbook parts: decimal, optional white space around them and an optional sign.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tamsel::Xlsx {

// None when the text is no such integer or does not fit 32 bits.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// The integer, or Damaged naming `what`.
std::int32_t RequireInteger(std::string_view text, std::string_view what);

}
