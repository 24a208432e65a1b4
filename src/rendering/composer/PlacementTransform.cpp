// The transform that places a label scene on a page.
#include "rendering/composer/PlacementTransform.h"

#include <cmath>
#include <numbers>

namespace Orvane::Rendering {

// Builds the matrix by chaining steps about the label's own centre, which is why centring comes
// first. Unturned at scale 2, a 100 × 50 label centred on (300, 200) has its top-left corner at
// (200, 150).
Geometry::Matrix3 PlacementTransform(const Placement& placement)
{
    using Geometry::Matrix3;
    const double radians = 90.0 * placement.QuarterTurns * std::numbers::pi / 180.0;
    const float scale = static_cast<float>(placement.Scale);
    Matrix3 matrix = Matrix3::Translate(
        static_cast<float>(-placement.LabelWidthPt / 2), static_cast<float>(-placement.LabelHeightPt / 2));
    // Mirroring before the turn flips the label's own left and right, whatever the quarter turns.
    if (placement.Mirror) {
        matrix = matrix.Then(Matrix3::Scale(-1, 1));
    }
    return matrix.Then(Matrix3::Scale(scale, scale))
        .Then(Matrix3::RotateSinCos(static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))))
        .Then(Matrix3::Translate(static_cast<float>(placement.CentreX), static_cast<float>(placement.CentreY)));
}

}
