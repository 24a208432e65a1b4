// Dash patterns cut into flattened contours before they are stroked.
#pragma once

#include "rendering/geometry/Flattening.h"

#include <functional>
#include <vector>

namespace Orvane::Rendering::Geometry {

// Lengths of alternate dashes and gaps, starting with a dash, and how far into the pattern each
// contour starts. Valid patterns have an even number (at least two) of finite lengths that are not
// negative and sum to more than zero, and a finite phase.
struct DashPattern {
    std::vector<float> intervals;
    float phase = 0;

    friend bool operator==(const DashPattern&, const DashPattern&) = default;
};

bool IsValid(const DashPattern& pattern);

// A contour would be cut into more dashes than this; the drawing library then strokes the path
// undashed rather than build millions of pieces, and so do we.
inline constexpr double MaxDashCount = 1'000'000;

// Whether no contour would be cut into more than MaxDashCount dashes. The pattern must be valid.
bool WithinDashLimit(const std::vector<Contour>& contours, const DashPattern& pattern);

// The dashes of the contours, handed to `take` one at a time in order, as the drawing library
// cuts them: every contour starts the pattern afresh at the phase; a dash of length zero is a
// contour of one point (a dot under round or square caps); on a closed contour that starts inside
// a dash, that first dash is joined to the dash that runs into the end. Contours of length zero
// leave nothing. Every dash is open. The pattern must be valid.
void Dash(const std::vector<Contour>& contours, const DashPattern& pattern,
    const std::function<void(const Contour&)>& take);

}
