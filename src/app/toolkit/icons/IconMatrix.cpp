// Products and rotations of icon matrices.
#include "toolkit/icons/IconMatrix.h"

#include <cmath>
#include <numbers>

namespace Tamsel {

// Builds and multiplies affine matrices in double precision and narrows them to float only in
// ToGeometry, so float rounding does not build up along a chain of transforms.
IconMatrix IconMatrix::Rotate(double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

// Translate(2, 0) * Scale(3, 3) gives m31 = 2 * 3 + 0 * 0 + 0 = 6: the earlier shift is scaled
// too.
IconMatrix IconMatrix::operator*(const IconMatrix& after) const
{
    return {
        m11 * after.m11 + m12 * after.m21,
        m11 * after.m12 + m12 * after.m22,
        m21 * after.m11 + m22 * after.m21,
        m21 * after.m12 + m22 * after.m22,
        m31 * after.m11 + m32 * after.m21 + after.m31,
        m31 * after.m12 + m32 * after.m22 + after.m32,
    };
}

Orvane::Rendering::Geometry::Matrix3 IconMatrix::ToGeometry() const
{
    // The arguments run by output coordinate, x before y, so m21 comes ahead of m12.
    return Orvane::Rendering::Geometry::Matrix3::Affine(static_cast<float>(m11), static_cast<float>(m21),
        static_cast<float>(m31), static_cast<float>(m12), static_cast<float>(m22), static_cast<float>(m32));
}

}
