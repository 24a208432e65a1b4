// Which objects of a label show a table column: the ones whose text or barcode value holds the token
// of a column field bound to it.
#pragma once

#include "core/json/Json.h"

#include <map>
#include <string>
#include <vector>

namespace Tamsel::PanelTexts {

// The ids of the elements, in document order, whose fillable value holds the token of any column
// field with this column (ordinal); none without such a field or without elements.
std::vector<std::string> ObjectsUsing(const Orvane::Core::Json& document, const std::string& column);
// For every column a column field is bound to, how many elements ObjectsUsing gives for it; one
// pass over the elements, whatever the number of columns asked about.
std::map<std::string, int> ColumnUses(const Orvane::Core::Json& document);

}
