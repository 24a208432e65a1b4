// The units lengths are shown and typed in; the document always keeps millimetres.
#pragma once

#include <string_view>

namespace Tamsel {

// The canvas's millimetres per shown unit: 10 for "cm", 25.4 for "in", 1 for anything else.
double MillimetresPerUnit(std::string_view units);
// The caption of a length in the units: "см" for "cm", "дюйм" for "in", else "мм".
std::string_view LengthUnitCaption(std::string_view units);
// The decimals that show a length to the hundredth of a millimetre the editor keeps: 3 for "cm"
// (0.01 mm is 0.001 cm), 4 for "in" (0.0004 in), 2 for anything else.
int HundredthDecimals(std::string_view units);
// A length in millimetres as shown in the units, and a typed one back; no rounding.
double FromMM(std::string_view units, double millimetres);
double ToMM(std::string_view units, double value);
// Whether a property holds a length in millimetres: its key ends in "MM" (`widthMM`, `xMM`), so
// `barcodeSpacing` and keys ending in a lower-case "mm" do not.
bool MillimeterField(std::string_view key);

}
