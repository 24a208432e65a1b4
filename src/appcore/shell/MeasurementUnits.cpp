// The units lengths are shown and typed in.
#include "appcore/shell/MeasurementUnits.h"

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
    // Any other text, "mm" and the empty string included, counts as millimetres, so the factor is
    // never zero and FromMM can divide by it.
    return 1;
}

std::string_view LengthUnitCaption(std::string_view units)
{
    if (units == "cm") {
        return "см";
    }
    return units == "in" ? "дюйм" : "мм";
}

int HundredthDecimals(std::string_view units)
{
    if (units == "cm") {
        return 3;
    }
    return units == "in" ? 4 : 2;
}

// Divides by the factor ToMM multiplies by, so the two undo each other up to floating-point error:
// 50.8 mm in "in" shows as 2.
double FromMM(std::string_view units, double millimetres)
{
    return millimetres / MillimetresPerUnit(units);
}

double ToMM(std::string_view units, double value)
{
    return MillimetresPerUnit(units) * value;
}

bool MillimeterField(std::string_view key)
{
    return key.ends_with("MM");
}

}
