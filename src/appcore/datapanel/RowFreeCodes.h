// How many free marking codes a label has for a product: what the data panel's notes and the print
// screen count per row.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Tamsel::PanelTexts {

// The number of free codes of the GTIN in the ordinary or the re-marking stock, only of the code
// files the label takes its codes from when it has chosen some; it may fail as reading the store
// fails.
using CodeStock = std::function<std::int64_t(std::string_view gtin, bool remark)>;

// The smallest free count over the stocks the label's marking-code fields print from (their
// "remark" flags). 0 without a marking-code field, for an empty GTIN, and when the store cannot be
// read.
std::int64_t RowFreeCodes(const Orvane::Core::Json& document, std::string_view gtin, const CodeStock& stock);

}
