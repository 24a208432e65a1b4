// Where an object made by a drop onto the label goes, the rule shared by fields and variables:
// the drop point in label millimetres, rounded to hundredths with halves to even.
#pragma once

#include "core/json/JsonFwd.h"

namespace Tamsel {

// A point on the label in millimetres from its top left corner, as the canvas gives the pointer.
struct LabelPoint {
    double XMM = 0;
    double YMM = 0;
};

class DropPlacement {
public:
    // Up and left of the pointer, so that the text starts under it rather than beside it.
    static constexpr double TextOffsetMM = 2;

    // To 0.01 mm, halves to even; values of 10^16 or more in magnitude stay (scaling would lose digits).
    static double Hundredths(double mm);

    // The element's "xMM" and "yMM" set to the point, rounded, neither limited nor shifted.
    static void PlaceAt(Orvane::Core::Json& element, LabelPoint point);

    // A new text element made no larger than the document's label, put TextOffsetMM up and left of
    // the point but never outside the label, then rounded.
    static void PlaceNewText(Orvane::Core::Json& element, const Orvane::Core::Json& document, LabelPoint point);
};

}
