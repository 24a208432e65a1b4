// Callers ask for zint 2.16's meaning of ids and modes; this library is built on zint 2.11, which lacks some of them.
#pragma once

#include <zint.h>

#include <span>

namespace TamselZint {

// Numbers of zint 2.16 that zint 2.11 does not know.
constexpr int kBarcodeEan8 = 10;
constexpr int kBarcodeEan13 = 15;
constexpr int kExtraEscapeMode = 0x0100;

// ZBarcode_Encode with the 2.16 meaning of the symbol's settings; returns zint's status.
int EncodeCompatible(zint_symbol& symbol, std::span<const unsigned char> data) noexcept;

inline int ZintEncode(zint_symbol& symbol, std::span<const unsigned char> data) noexcept
{
    return ZBarcode_Encode(&symbol, data.data(), static_cast<int>(data.size()));
}

}
