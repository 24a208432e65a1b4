// The label's background colour: the first element of kind "ziverFill", laid beneath every other.
#pragma once

#include "core/json/JsonFwd.h"

namespace Tamsel {

// The colour the fill popup starts from: the fill element's "fill", else the document's
// "backgroundColor", else opaque white.
Orvane::Core::Json ZiverFillStart(const Orvane::Core::Json& document);

// Paints the fill element with a copy of the colour, filled and without a line. A label without
// one takes `made` (a new "ziverFill" element) as its first element, at 0, 0 with the label's size.
void PaintZiverFill(Orvane::Core::Json& document, const Orvane::Core::Json& colour, Orvane::Core::Json made);

}
