// Millimetres to printer dots.
#include "print/PrinterDots.h"

#include "core/measures/Units.h"

#include "sheet/FormatNumbers.h"

#include <cmath>

namespace Orvane::Print {

// Rounds only after converting: 10 mm at 203 dpi is 79.92 dots, giving 80.
std::int32_t DotsFromMm(double mm, std::int32_t dpi)
{
    return SheetComposition::SaturatingInt32(std::round(Core::MMToDots(mm, dpi)));
}

}
