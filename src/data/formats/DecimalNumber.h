// Raw cell numbers read in the invariant culture, their 15-significant-digit decimal form and its rounding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

struct FormatCulture;

// A magnitude as decimal digits: 0.Digits times ten to the power Point. Digits has no leading or
// trailing zeros and is empty for zero.
struct DecimalDigits {
    std::string Digits;
    int Point = 0;

    bool IsZero() const { return Digits.empty(); }
    // Rounds to `decimals` digits after the point, halves away from zero.
    void RoundToDecimals(int decimals);

    // The magnitude of the value with 15 significant digits, as the spreadsheet keeps it.
    static DecimalDigits Of(double value);
};

struct RawNumber {
    double Value = 0;
    // The value's magnitude with 15 significant digits.
    DecimalDigits Fifteen;

    // The number of a raw text: white space around it, a sign, digits with a point, an exponent;
    // no group separators. None when it is no number or not finite.
    static std::optional<RawNumber> Parse(std::string_view raw);
};

// The general form: raw digits kept as they are (codes, barcodes), otherwise the 15-digit value
// without an exponent, or the raw text where it would need one.
std::string GeneralText(std::string_view raw, const RawNumber& number, const FormatCulture& culture);

}
