// The number a stepper button makes of a field's text: reading it, the step, the rounding and the text it shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

// Which step a stepper uses: the source's answer, else the given step, else the default of its key.
struct StepChoice {
    // The element-id prefix of the stepper; its ending picks the default step.
    std::string Key;
    std::optional<double> Given;
    std::function<double()> Source;
};

class NumericStep {
public:
    NumericStep() = delete;

    // The typed number of the text (Orvane::Core::TypedNumbers::Read): none for a number too large
    // for a double, as it would step as infinity.
    static std::optional<double> Parse(std::string_view text);

    // 0.1 for keys ending in "lineWidthMM", "barcodeBarWidthMM" or "kerningPt", else 1.
    static double DefaultStep(std::string_view key);
    static double StepOf(const StepChoice& choice);

    // value + direction × step, held to 6 decimal places (half to even) below 10^16 so that repeated
    // steps carry no binary noise.
    static double Stepped(double value, int direction, double step);

    // Up to six decimals with the decimal comma of the "ru" display culture and no grouping; no sign
    // for zero.
    static std::string Format(double value);

    // The text after one step, or none when the text is no number.
    static std::optional<std::string> Next(std::string_view text, int direction, const StepChoice& choice);
};

}
