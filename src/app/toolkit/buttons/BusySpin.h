// The one figure that shows work in progress: a thin full circle and an arc of 108° that runs round
// it once a second.
#pragma once

#include "toolkit/context/UiClock.h"

#include <QPointF>

class QPainter;

namespace Tamsel {

class InterfaceStyles;

// No state: the phase comes from the clock alone, so every spinner on the screen turns in step.
class BusySpin {
public:
    BusySpin() = delete;

    // Degrees, 0 to 359.64: the clock's milliseconds since its start (system start for the real
    // clock) modulo 1000, times 0.36.
    static double Angle(UiClock::TimePoint now);

    // The track in the token "Line" and, from Angle clockwise, the arc in "OnFill" over an accent
    // fill or "Fill" elsewhere; the dark values under the theme "Dark", the light under any other.
    // The styles give the theme and the clock.
    static void Draw(QPainter& painter, const InterfaceStyles& styles, QPointF centre, double radius, double thickness,
        bool onFill);
};

}
