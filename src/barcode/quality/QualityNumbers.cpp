// Pattern-style number texts through ICU's formatter in the current culture.
#include "barcode/quality/QualityNumbers.h"

#include "core/text/IcuNumberText.h"

#include <unicode/numberformatter.h>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace Orvane::Barcode::QualityNumbers {

// Formats a number with the fixed ru-RU locale and no digit grouping, rounding finite values
// twice, first to 15 significant digits and then to the requested decimals, while NaN and
// infinities go to ICU directly.
std::string Decimals(double value, int minimum, int maximum)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = icu::number::NumberFormatter::withLocale(icu::Locale("ru", "RU"))
                               .grouping(UNUM_GROUPING_OFF)
                               .precision(icu::number::Precision::minMaxFraction(minimum, maximum))
                               .roundingMode(UNUM_ROUND_HALFUP);
    icu::number::FormattedNumber formatted;
    if (std::isfinite(value)) {
        // 15 significant digits first, so that 0.25 measured as 0.24999999999999997 still reads 0,25.
        char digits[32];
        // Precision 14 in scientific form means one digit before the point and 14 after it. Thus
        // 1.005, stored slightly below that value, becomes 1.00500000000000e+00 and gives 1,01 at
        // two decimals.
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 14);
        if (error != std::errc()) {
            throw std::runtime_error("Number formatting failed");
        }
        formatted = formatter.formatDecimal(icu::StringPiece(digits, static_cast<std::int32_t>(end - digits)), status);
    } else {
        formatted = formatter.formatDouble(value, status);
    }
    return Core::IcuNumberText(formatted, status);
}

}
