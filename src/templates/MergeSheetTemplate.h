// A template record turned into a complete sheet format.
#pragma once

#include "core/json/Json.h"

namespace Tamsel {

// A new default sheet format (SheetLayout::Default) whose keys take the values of the record's
// "sheet" object where both have them (in the record's order, nulls kept, other keys ignored), with
// "id" and "name" from the record itself. A record without a "sheet" object gives the default with
// the record's id and name (null when the record lacks one).
Orvane::Core::Json MergeSheetTemplate(const Orvane::Core::Json& record);

}
