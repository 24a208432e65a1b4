#include "toolkit/colours/ColorFractions.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {

int FractionByte(double fraction)
{
    // nearbyint under the default rounding mode rounds ties to even, as the shown colours must.
    return std::clamp(static_cast<int>(std::nearbyint(fraction * 255)), 0, 255);
}

QColor ShownColor(const ColorFractions& color)
{
    const auto channel = [&color](std::size_t index, double missing) {
        return FractionByte(index < color.size() ? color[index] : missing);
    };
    return QColor(channel(0, 0), channel(1, 0), channel(2, 0), channel(3, 1));
}

}
