// EAN-13 and EAN-8 under their own ids: zint 2.11 has one EAN id that picks the size from the input's length.
#pragma once

#include <span>

struct zint_symbol;

namespace TamselZint {

// Encodes kBarcodeEan13 or kBarcodeEan8 data as zint 2.16 would; returns zint's status.
int EncodeSeparateEan(zint_symbol& symbol, std::span<const unsigned char> data) noexcept;

}
