// How many free marking codes a label has for a product: what the data panel's notes and the print
// screen count per row.
#pragma once

#include "appcore/codes/store/HonestFiles.h"
#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::PanelTexts {

// What the count reads of the marking-code store; each read may fail as reading the store fails.
struct CodeStock {
    // The number of free codes of the GTIN in the ordinary or the re-marking stock.
    std::function<std::int64_t(std::string_view gtin, bool remark)> FreeCount;
    // The keys of those codes.
    std::function<std::set<std::string, std::less<>>(std::string_view gtin, bool remark)> FreeKeys;
    // The code files the label takes its codes from; null: every code of the store counts.
    const std::vector<const HonestFile*>* Chosen = nullptr;
};

// The smallest free count over the stocks the label's marking-code fields print from (their
// "remark" flags), counting only the codes its chosen files hold. 0 without a marking-code field,
// for an empty GTIN, and when the store cannot be read.
std::int64_t RowFreeCodes(const Orvane::Core::Json& document, std::string_view gtin, const CodeStock& stock);

}
