// The transform that places a label scene on a page: centred, mirrored, scaled and turned by quarter turns.
#pragma once

#include "rendering/geometry/Matrix3.h"

#include <cstdint>

namespace Orvane::Rendering {

struct Placement {
    double LabelWidthPt = 0;
    double LabelHeightPt = 0;
    double Scale = 1;
    double CentreX = 0;
    double CentreY = 0;
    std::int32_t QuarterTurns = 0;
    bool Mirror = false;
};

// In single precision: the label's centre to the origin, mirrored left-right when asked, scaled,
// turned by 90° × QuarterTurns (not reduced, sine and cosine not snapped to exact values), and moved
// to the centre point. No turn is exactly the identity rotation.
Geometry::Matrix3 PlacementTransform(const Placement& placement);

}
