// Length units shared by documents, barcodes, scenes and printer jobs.
#pragma once

namespace Orvane::Core {

// Points per millimetre: 72 / 25.4.
inline constexpr double PointsPerMM = 2.834645669291339;

}
