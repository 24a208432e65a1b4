// Numbers with at most a few decimals, through ICU's formatter; halves round away from zero.
#include "sheet/DecimalText.h"

#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace Orvane::SheetComposition::DecimalText {

namespace {

std::string Format(const icu::Locale& locale, double value, int maxDecimals)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = icu::number::NumberFormatter::withLocale(locale)
                               .grouping(UNUM_GROUPING_OFF)
                               .precision(icu::number::Precision::maxFraction(maxDecimals))
                               .roundingMode(UNUM_ROUND_HALFUP);
    const auto formatted = formatter.formatDouble(value, status);
    std::string text;
    if (U_SUCCESS(status)) {
        formatted.toString(status).toUTF8String(text);
    }
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("Number formatting failed: ") + u_errorName(status));
    }
    return text;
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
