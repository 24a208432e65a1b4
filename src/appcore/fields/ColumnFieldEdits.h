// A table column's fields changed on the whole label at once: taken off every object, or bound to
// another column with every object's tokens kept.
#pragma once

#include "core/json/JsonFwd.h"

#include <string_view>

namespace Tamsel {

// Every column field of that column leaves "variables" (the key too when it empties), and its
// tokens leave the objects that hold one, each such value trimmed; objects holding none stay as
// they are. False, nothing changed, when the column has no field.
bool RemoveColumnFields(Orvane::Core::Json& document, std::string_view column);

// Every column field of the old column takes the new one; names, and so tokens, stay. False when
// the old column has no field.
bool ReplaceColumn(Orvane::Core::Json& document, std::string_view oldColumn, std::string_view newColumn);

}
