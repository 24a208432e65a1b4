// Interface timings in milliseconds.
#include "toolkit/context/UiMeasurement.h"

namespace Tamsel {

double UiMeasurement::Milliseconds(Reading start, Reading end)
{
    // Fractions are kept: 1500 microseconds give 1.5. An end before the start gives a negative
    // result.
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::optional<std::string>& UiMeasurement::Warning()
{
    static std::optional<std::string> warning;
    return warning;
}

}
