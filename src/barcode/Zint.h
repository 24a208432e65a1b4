// The binding of the main program to the barcode library: checks, rewrites and encodes a value.
#pragma once

#include "barcode/BarcodeRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane::Barcode {

// Stateless apart from the library binding. Every refusal is a Tamsel::TamselError with a
// BARCODE_* code; a missing library or export raises ZintLibraryError unchanged.
class Zint {
public:
    // Encodes `value` as a barcode of the label document's `kind`. With `checkFit`, a symbol
    // wider or higher than the limits (millimetres) is refused.
    static Tamsel::BarcodeRecord Encode(std::string_view kind, std::string_view value, double moduleWidthMM,
        double widthLimitMM, double heightLimitMM, bool checkFit);

    // The Russian text for a library error or warning and its message.
    static std::string Russian(std::int32_t status, std::string_view message);

    // The Russian text for a wrong number of digits.
    static std::string LengthMessage(std::string_view kind, std::string_view value, std::int32_t fullLength);

    // The EAN-13 input (12 digits) of an ISSN with an optional two-digit add-on.
    static std::string IssnToEan(std::string_view value);

    // Digits including the check digit that the kind requires; 0 for kinds of any length.
    static std::int32_t FullLength(std::string_view kind);

    // The GS1 modulo-10 check digit of a digit string.
    static char CheckDigit(std::string_view digits);
};

}
