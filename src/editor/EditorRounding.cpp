// Rounding of editor lengths.
#include "editor/EditorRounding.h"

#include <cmath>

namespace Orvane::Editor {

double EditorRounding::Hundredths(double value)
{
    if (!(std::fabs(value) < 1e16)) {
        return value;
    }
    return std::round(value * 100.0) / 100.0;
}

double EditorRounding::WholeMillimetres(double value)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(value);
}

}
