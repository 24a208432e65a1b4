// The units captions are measured in.
#pragma once

#include "core/measures/Units.h"

namespace Orvane::Rendering::CaptionUnits {

using Core::PointsPerMM;
// One module at magnification 1 in points: 0.33 mm × (72 / 25.4).
inline constexpr double RetailModulePt = Core::MMToPoints(0.33);
// Half a reference module, in millimetres: the gap between retail bars and their digits.
inline constexpr double RetailGapMM = 0.165;

}
