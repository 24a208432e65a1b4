// The one place that decides which settings zint 2.11 can take as they are.
#include "ZintCompat.h"

#include "Code128Sets.h"
#include "SeparateEan.h"

namespace TamselZint {

int EncodeCompatible(zint_symbol& symbol, std::span<const unsigned char> data) noexcept
{
    if (symbol.symbology == kBarcodeEan13 || symbol.symbology == kBarcodeEan8)
        return EncodeSeparateEan(symbol, data);
    // GS1 input makes zint build GS1-128, where code sets cannot be chosen.
    if (symbol.symbology == BARCODE_CODE128 && (symbol.input_mode & kExtraEscapeMode)
        && (symbol.input_mode & 0x07) != GS1_MODE)
        return EncodeCode128Sets(symbol, data);
    return ZintEncode(symbol, data);
}

}
