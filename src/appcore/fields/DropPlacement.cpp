// Where an object made by a drop onto the label goes.
#include "appcore/fields/DropPlacement.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// One axis: the size held to the label's, the start held inside it.
void PlaceAxis(Json& element, const char* startKey, const char* sizeKey, double labelSize, double pointer)
{
    const double size = std::min(ValueRules::N(element, sizeKey), labelSize);
    element[sizeKey] = size;
    const double start = std::max(0.0, std::min(pointer - DropPlacement::TextOffsetMM, labelSize - size));
    element[startKey] = DropPlacement::Hundredths(start);
}

}

double DropPlacement::Hundredths(double mm)
{
    if (!(std::fabs(mm) < 1e16)) {
        return mm;
    }
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(mm * 100.0) / 100.0;
}

void DropPlacement::PlaceAt(Json& element, LabelPoint point)
{
    element["xMM"] = Hundredths(point.XMM);
    element["yMM"] = Hundredths(point.YMM);
}

void DropPlacement::PlaceNewText(Json& element, const Json& document, LabelPoint point)
{
    const Json& label = document.at("ziver");
    PlaceAxis(element, "xMM", "widthMM", ValueRules::N(label, "widthMM"), point.XMM);
    PlaceAxis(element, "yMM", "heightMM", ValueRules::N(label, "heightMM"), point.YMM);
}

}
