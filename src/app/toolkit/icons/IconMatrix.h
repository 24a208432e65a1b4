// The affine matrices of icon transforms, in SVG's row-vector form: a point is multiplied from the left.
#pragma once

#include "rendering/geometry/Matrix3.h"

namespace Tamsel {

// m13 = m23 = 0 and m33 = 1 are implied. A point (x, y) maps to
// (x·m11 + y·m21 + m31, x·m12 + y·m22 + m32).
struct IconMatrix {
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;
    double m31 = 0;
    double m32 = 0;

    static IconMatrix Translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static IconMatrix Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static IconMatrix Rotate(double degrees);

    // This matrix times `after`: points go through this one first, then through `after`.
    IconMatrix operator*(const IconMatrix& after) const;

    // The same transform in the geometry kernel's layout: scale-x m11, skew-x m21, translate-x m31,
    // skew-y m12, scale-y m22, translate-y m32, no perspective.
    Orvane::Rendering::Geometry::Matrix3 ToGeometry() const;

    friend bool operator==(const IconMatrix&, const IconMatrix&) = default;
};

}
