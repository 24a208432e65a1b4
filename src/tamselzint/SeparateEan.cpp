// zint 2.11's EAN id makes an add-on alone from up to 5 digits, EAN-8 from 6 or 7 and EAN-13 from 8 to 13, so a
// separate id fixes the size here: digits with the check digit go to the id that verifies it, shorter digits are
// filled with zeros in front to the size of the kind, and longer ones are refused.
#include "SeparateEan.h"

#include "ErrorText.h"
#include "ZintCompat.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace TamselZint {

namespace {

bool AllDigits(std::span<const unsigned char> text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

}

int EncodeSeparateEan(zint_symbol& symbol, std::span<const unsigned char> data) noexcept
{
    const std::size_t fullLength = symbol.symbology == kBarcodeEan13 ? 13 : 8;
    const std::size_t mainLength = static_cast<std::size_t>(std::find(data.begin(), data.end(), '+') - data.begin());
    const std::span<const unsigned char> main = data.first(mainLength);

    symbol.symbology = mainLength == fullLength ? BARCODE_EANX_CHK : BARCODE_EANX;
    if (!AllDigits(main))
        return ZintEncode(symbol, data); // zint names the character it refuses, at its position in the caller's data
    if (mainLength > fullLength)
        return Refuse(symbol, ZINT_ERROR_TOO_LONG, "Input length %zu too long (maximum %zu)", mainLength, fullLength);

    const std::size_t zeros = mainLength == fullLength ? 0 : fullLength - 1 - mainLength;
    std::array<unsigned char, 32> filled{}; // 12 digits, "+" and a 5-digit add-on at most
    if (zeros + data.size() > filled.size())
        return ZintEncode(symbol, data); // an add-on this long is refused by zint
    std::fill_n(filled.begin(), zeros, '0');
    std::copy(data.begin(), data.end(), filled.begin() + static_cast<std::ptrdiff_t>(zeros));
    return ZintEncode(symbol, std::span(filled).first(zeros + data.size()));
}

}
