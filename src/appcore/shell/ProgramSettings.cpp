// The canvas scale of the shown units.
#include "appcore/shell/ProgramSettings.h"

#include "core/measures/Units.h"

namespace Tamsel {

double MillimetresPerUnit(std::string_view units)
{
    if (units == "cm") {
        return 10;
    }
    if (units == "in") {
        return Orvane::Core::MMPerInch;
    }
    return 1;
}

}
