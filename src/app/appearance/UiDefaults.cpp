// Turning the appearance's paint values into the framework's drawing objects.
#include "appearance/UiDefaults.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Tamsel {
namespace {

// 255 × component, rounded half to even: nearbyint under the default rounding mode, which the
// program never changes.
int ColourByte(double component)
{
    if (std::isnan(component)) {
        return 0;
    }
    const double scaled = std::nearbyint(255.0 * std::clamp(component, 0.0, 1.0));
    return static_cast<int>(scaled);
}

}

QBrush UiDefaults::Brush(const PaintValue& paint)
{
    const auto& [red, green, blue, alpha] = paint.ColorComponents();
    return QBrush(QColor(ColourByte(red), ColourByte(green), ColourByte(blue), ColourByte(alpha)), Qt::SolidPattern);
}

}
