// Which inspector rows apply to an element, and the numbers and texts the rows show.
#pragma once

#include "core/json/JsonFwd.h"

#include <QString>

#include <string_view>

namespace Tamsel {

// The geometry properties and rotation apply to every element; any other property to the kinds that
// edit it, and the bar width and value besides to the three kinds whose own fields omit them.
bool InspectorApplies(std::string_view kind, std::string_view property);

// The number a row shows for an element: its value, or the default the element draws with.
double InspectorDisplayedNumber(const Orvane::Core::Json& element, std::string_view property);

// At most so many decimals (four unless told) with the Russian decimal comma: 0.33333 gives
// "0,3333", 12.5 "12,5".
QString InspectorNumberText(double value, int decimals = 4);

// A frame of the inspector's geometry rows: "object.xMM" and the three others.
bool InspectorGeometryRow(std::string_view rowKey);

}
