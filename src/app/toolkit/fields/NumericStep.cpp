// Reading, stepping, rounding and showing the numbers of stepper buttons.
#include "toolkit/fields/NumericStep.h"

#include "core/text/IcuNumberText.h"
#include "core/text/TypedNumbers.h"
#include "localization/LanguageRules.h"

#include <unicode/numberformatter.h>

#include <cmath>

namespace Tamsel {
namespace {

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

std::optional<double> NumericStep::Parse(std::string_view text) { return Orvane::Core::TypedNumbers::Read(text); }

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
