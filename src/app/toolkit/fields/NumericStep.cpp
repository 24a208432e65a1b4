// Reading, stepping, rounding and showing the numbers of stepper buttons.
#include "toolkit/fields/NumericStep.h"

#include "core/text/IcuNumberText.h"
#include "localization/LanguageRules.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tamsel {
namespace {

// The invariant culture's white space: tab to carriage return, and the space.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// [sign] digits [. digits] or [sign] . digits, then [e [sign] digits]: at least one mantissa digit.
bool IsFloatText(std::string_view text)
{
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        return at - start;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

const icu::number::LocalizedNumberFormatter& DisplayFormatter()
{
    // Formatters are immutable: one for the program. "0.######": no grouping, at most six decimals.
    static const icu::number::LocalizedNumberFormatter formatter =
        icu::number::NumberFormatter::withLocale(Orvane::Localization::LanguageRules::DisplayCulture("ru"))
            .grouping(UNUM_GROUPING_OFF)
            .precision(icu::number::Precision::maxFraction(6))
            .roundingMode(UNUM_ROUND_HALFEVEN);
    return formatter;
}

}

std::optional<double> NumericStep::Parse(std::string_view text)
{
    std::string number(Trimmed(text));
    std::replace(number.begin(), number.end(), ',', '.');
    if (!IsFloatText(number)) {
        return std::nullopt;
    }
    // from_chars takes no plus sign.
    const std::size_t start = number.front() == '+' ? 1 : 0;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data() + start, number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double NumericStep::DefaultStep(std::string_view key)
{
    for (const std::string_view fine : {"lineWidthMM", "barcodeBarWidthMM", "kerningPt"}) {
        if (key.ends_with(fine)) {
            return 0.1;
        }
    }
    return 1;
}

double NumericStep::StepOf(const StepChoice& choice)
{
    if (choice.Source) {
        return choice.Source();
    }
    return choice.Given.value_or(DefaultStep(choice.Key));
}

double NumericStep::Stepped(double value, int direction, double step)
{
    const double next = value + direction * step;
    if (!(std::abs(next) < 1e16)) {
        return next;
    }
    // nearbyint rounds half to even under the default rounding mode, which the program never changes.
    return std::nearbyint(next * 1e6) / 1e6;
}

std::string NumericStep::Format(double value)
{
    // A step down to zero can land on -0, or round to it: people read it as 0.
    const double shown = value == 0 ? 0.0 : value;
    UErrorCode status = U_ZERO_ERROR;
    std::string text = Orvane::Core::IcuNumberText(DisplayFormatter().formatDouble(shown, status), status);
    return text == "-0" ? "0" : text;
}

std::optional<std::string> NumericStep::Next(std::string_view text, int direction, const StepChoice& choice)
{
    const std::optional<double> value = Parse(text);
    if (!value) {
        return std::nullopt;
    }
    return Format(Stepped(*value, direction, StepOf(choice)));
}

}
