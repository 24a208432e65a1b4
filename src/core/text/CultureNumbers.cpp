// Number texts of the current culture through ICU's formatter, never the C locale.
#include "core/text/CultureNumbers.h"

#include "core/text/IcuNumberText.h"

#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace Orvane::Core::CultureNumbers {
namespace {

const icu::number::LocalizedNumberFormatter& Plain()
{
    // Formatters are immutable and safe to share between threads.
    static const icu::number::LocalizedNumberFormatter formatter =
        icu::number::NumberFormatter::withLocale(icu::Locale("ru", "RU"))
            .grouping(UNUM_GROUPING_OFF)
            .precision(icu::number::Precision::unlimited());
    return formatter;
}

// Formats the decimal digits that std::to_chars found shortest for the value's own type, so a
// float keeps its short form instead of the digits of its widened double.
template <class Number>
std::string ShortestOf(Number value)
{
    UErrorCode status = U_ZERO_ERROR;
    if (!std::isfinite(value)) {
        return IcuNumberText(Plain().formatDouble(static_cast<double>(value), status), status);
    }
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    if (error != std::errc()) {
        throw std::runtime_error("Number formatting failed");
    }
    return IcuNumberText(Plain().formatDecimal(icu::StringPiece(digits, static_cast<std::int32_t>(end - digits)), status),
        status);
}

}

std::string Shortest(double value) { return ShortestOf(value); }

std::string Shortest(float value) { return ShortestOf(value); }

std::string Fixed(double value, int decimals)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = Plain()
                               .precision(icu::number::Precision::fixedFraction(decimals))
                               .roundingMode(UNUM_ROUND_HALFUP);
    return IcuNumberText(formatter.formatDouble(value, status), status);
}

std::string AtMost(double value, int decimals)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = Plain()
                               .precision(icu::number::Precision::maxFraction(decimals))
                               .roundingMode(UNUM_ROUND_HALFUP)
                               .sign(UNUM_SIGN_NEGATIVE);
    std::string text = IcuNumberText(formatter.formatDouble(value, status), status);
    return text == "-0" ? "0" : text;
}

std::string Integer(std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    return IcuNumberText(Plain().formatInt(value, status), status);
}

std::string Grouped(std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = Plain().grouping(UNUM_GROUPING_AUTO);
    return IcuNumberText(formatter.formatInt(value, status), status);
}

}
