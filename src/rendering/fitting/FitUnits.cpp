// Millimetres and points as text fitting converts them, and its rounding of frame values.
#include "rendering/fitting/FitUnits.h"

#include <cmath>
#include <limits>

namespace Tamsel::FitUnits {

namespace {

// 2^128 - 2^103: halfway between the largest float and 2^128; from here on a double rounds to
// infinity. Converting such a double with a cast would be undefined.
constexpr double FloatOverflow = 0x1.ffffffp127;

}

float Single(double value)
{
    if (std::fabs(value) >= FloatOverflow) {
        constexpr float infinity = std::numeric_limits<float>::infinity();
        return value < 0 ? -infinity : infinity;
    }
    return static_cast<float>(value);
}

float Points(double mm)
{
    return Single(mm * PointsPerMM);
}

double MM(double points)
{
    return points * MMPerPoint;
}

double RoundHundredths(double value)
{
    if (!(std::fabs(value) < 1e16)) {
        return value;
    }
    return std::round(value * 100) / 100;
}

}
