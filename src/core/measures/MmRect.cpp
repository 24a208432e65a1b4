// A rectangle in millimetres: top-left corner and size.
#include "core/measures/MmRect.h"

#include <cmath>

namespace Orvane::Core {

namespace {

// IEEE minimum and maximum: NaN wins, and -0 is below +0.
double Minimum(double a, double b)
{
    // Tested first because comparisons with NaN are false and would let the other operand through.
    if (std::isnan(a) || std::isnan(b)) {
        return NAN;
    }
    // Equal operands matter only for zeros, which == cannot tell apart.
    if (a == b) {
        return std::signbit(a) ? a : b;
    }
    return a < b ? a : b;
}

double Maximum(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) {
        return NAN;
    }
    if (a == b) {
        return std::signbit(a) ? b : a;
    }
    return a > b ? a : b;
}

}

MmRect MmRect::Union(const MmRect& other) const
{
    // Both sizes must be zero: a line of width 0 and height 5 still counts.
    if (width == 0 && height == 0) {
        return other;
    }
    if (other.width == 0 && other.height == 0) {
        return *this;
    }
    const double left = Minimum(x, other.x);
    const double top = Minimum(y, other.y);
    // Edges are merged, then turned back into sizes: x 0, width 10 with x 5, width 10 gives width
    // 15.
    const double right = Maximum(x + width, other.x + other.width);
    const double bottom = Maximum(y + height, other.y + other.height);
    return {left, top, right - left, bottom - top};
}

}
