// Which library entry supplies a column of a label's joined table.
#pragma once

#include "core/json/JsonFwd.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::PanelTexts {

// The entry of the extra table the joined-column sources map the column to, else the chosen
// source. InvalidDataError when the mapped table is no longer in the library.
const Orvane::Core::Json& ColumnSource(std::string_view column, const Orvane::Core::Json& chosen,
    const std::vector<Orvane::Core::Json>& entries, const std::map<std::string, std::string>& joinedSources);

}
