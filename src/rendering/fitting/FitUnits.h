// Millimetres and points as text fitting converts them, and its rounding of frame values.
#pragma once

#include "core/measures/Units.h"

namespace Tamsel::FitUnits {

// 72 / 25.4 rounded to single precision.
inline constexpr double PointsPerMM = static_cast<float>(Orvane::Core::PointsPerMM);
// 25.4 / 72 in double precision.
inline constexpr double MMPerPoint = Orvane::Core::MMPerPoint;

// The nearest float; infinite beyond the float range (the layout then refuses it as out of range).
float Single(double value);
// Multiplied in double precision, then rounded to single precision.
float Points(double mm);
double MM(double points);
// To 0.01, halves away from zero; magnitudes of 1e16 or more have no hundredths to round.
double RoundHundredths(double value);

}
