// The units lengths are shown and typed in; the document always keeps millimetres.
#pragma once

#include <string_view>

namespace Tamsel {

// The canvas's millimetres per shown unit: 10 for "cm", 25.4 for "in", 1 for anything else.
double MillimetresPerUnit(std::string_view units);
// The caption of a length in the units: "см" for "cm", "дюйм" for "in", else "мм".
std::string_view LengthUnitCaption(std::string_view units);
// A length in millimetres as shown in the units, and a typed one back; no rounding.
double FromMM(std::string_view units, double millimetres);
double ToMM(std::string_view units, double value);
// Whether a property holds a length in millimetres: its key ends in "MM" (`widthMM`, `xMM`), so
// `barcodeSpacing` and keys ending in a lower-case "mm" do not.
bool MillimeterField(std::string_view key);

}
