// Numbers with at most a few decimals, through ICU's formatter; halves round away from zero.
#include "sheet/DecimalText.h"

#include "core/text/IcuNumberText.h"

#include <unicode/numberformatter.h>


namespace Orvane::SheetComposition::DecimalText {

namespace {

// Formats a double for one locale, with Culture and Invariant differing only in the locale they
// pass. Grouping is off, so 1234.5 gets no thousands separator, and 0.125 at two decimals becomes
// 0.13 after the locale's own decimal mark. ICU reports trouble through the status, which is
// handed on to IcuNumberText together with the result.
std::string Format(const icu::Locale& locale, double value, int maxDecimals)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = icu::number::NumberFormatter::withLocale(locale)
                               .grouping(UNUM_GROUPING_OFF)
                               .precision(icu::number::Precision::maxFraction(maxDecimals))
                               .roundingMode(UNUM_ROUND_HALFUP);
    const auto formatted = formatter.formatDouble(value, status);
    return Core::IcuNumberText(formatted, status);
}

}

std::string Culture(double value, int maxDecimals)
{
    return Format(icu::Locale("ru", "RU"), value, maxDecimals);
}

std::string Invariant(double value, int maxDecimals)
{
    return Format(icu::Locale::getRoot(), value, maxDecimals);
}

}
