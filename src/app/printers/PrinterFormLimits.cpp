// The limits of the printer settings form's fields, with the messages shown under them.
#include "printers/PrinterForm.h"

#include "toolkit/fields/NumericStep.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {

// Reads a field's text as a number and checks numbers against the range of each field. A missing
// number fails each range check, so an empty or unreadable field gets the same message as one out
// of range. Mind the opposite senses: none from Parse means no number, none from a check means the
// value passed.
std::optional<double> PrinterForm::Parse(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    return NumericStep::Parse(*text);
}

bool PrinterForm::Whole(std::optional<double> value)
{
    return value && *value == std::round(*value);
}

std::optional<std::string> PrinterForm::Width(std::optional<double> value, double maxWidthMm)
{
    // The hundredth of a millimetre lets a width typed from a model's data sheet pass.
    if (value && *value >= 10 && *value <= 220 && *value <= maxWidthMm + 0.01) {
        return std::nullopt;
    }
    // Names the limit without the tolerance: with a maximum of 108 the message says 108 although
    // 108.005 passes. A maximum of 300 is shown as 220, the form's own ceiling.
    return "От 10 до " + Number(std::min(220.0, maxWidthMm)) + " мм";
}

std::optional<std::string> PrinterForm::Height(std::optional<double> value)
{
    if (value && *value >= 5 && *value <= 1000) {
        return std::nullopt;
    }
    return "От 5 до 1000 мм";
}

std::optional<std::string> PrinterForm::Gap(std::optional<double> value)
{
    // Zero is refused while 25.4 itself passes.
    if (value && *value > 0 && *value <= 25.4) {
        return std::nullopt;
    }
    return "Больше 0 и до 25,4 мм";
}

std::optional<std::string> PrinterForm::Speed(std::optional<double> value, std::int32_t maxSpeed)
{
    // 3.5 lies in the range for a maximum of 6 but fails Whole; the number is never rounded for
    // the user.
    if (value && *value >= 1 && *value <= maxSpeed && Whole(value)) {
        return std::nullopt;
    }
    return "Целое число от 1 до " + std::to_string(maxSpeed);
}

std::optional<std::string> PrinterForm::Density(std::optional<double> value)
{
    if (value && *value >= 0 && *value <= 15 && Whole(value)) {
        return std::nullopt;
    }
    return "Целое число от 0 до 15";
}

}
