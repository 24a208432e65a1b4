// One field taken out of one label object: its token removed from the object's value (a barcode
// keeps the field's current value in its place), and the field dropped once nothing uses it.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <string_view>

namespace Tamsel {

// What the user knows the field by: its column for a table column, its name otherwise.
std::string FieldShownName(const Orvane::Core::Json& field);

// In the value of the element with that id every token of the field is replaced, in a barcode by
// `value` (by nothing for a marking code, whose value is only a sample), in a text by nothing; the result is trimmed, and a text left empty shows the field's
// shown name. The field leaves "variables" when no element uses its token any more, and
// "variables" goes when it became empty. TamselError STALE_TEXT, the document untouched, when no
// element has that id.
void RemoveFieldFromObject(Orvane::Core::Json& document, std::string_view elementId, const Orvane::Core::Json& field,
    std::string_view value);

}
