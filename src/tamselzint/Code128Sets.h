// Code 128 in zint 2.16's extra escape mode, where the input may choose code sets; zint 2.11 cannot encode that.
#pragma once

#include <span>

struct zint_symbol;

namespace TamselZint {

// Encodes escaped Code 128 input; returns zint's status.
int EncodeCode128Sets(zint_symbol& symbol, std::span<const unsigned char> data) noexcept;

}
