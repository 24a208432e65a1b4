// Turning the appearance's paint values into the framework's drawing objects.
#pragma once

#include "appearance/PaintValue.h"

#include <QBrush>

namespace Tamsel {

class UiDefaults {
public:
    // A new solid brush whose colour bytes are 255 × each component rounded half to even. Components
    // outside 0 to 1 are held to the nearest end and NaN counts as 0, so that no input gives an
    // invalid colour.
    static QBrush Brush(const PaintValue& paint);
};

}
