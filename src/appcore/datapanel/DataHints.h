// What the canvas shows beside each label object filled from data: the column, the marking-code
// field or the variables that fill it, and whether that data is missing; and the objects that show
// the marking codes of a product.
#pragma once

#include "core/json/Json.h"
#include "data/TableData.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::PanelTexts {

struct DataHint {
    // "source-file", "source-market", "source-honest" or "variable".
    std::string Icon;
    std::string Text;
    bool Problem = false;

    friend bool operator==(const DataHint&, const DataHint&) = default;
};

struct HintSources {
    // The main source's icon ("source-file" or "source-market"); none without a main source.
    std::optional<std::string> MainIcon {};
    // The main source's table; null when it cannot be read.
    const TableData* Table = nullptr;
    // The label's code products: true when the product of this GTIN has free codes.
    std::function<bool(const std::string& gtin)> CodesLeft {};
};

// Element id → its hint, for the fillable elements that use a field; a later element with the
// same id replaces an earlier one. Empty without elements.
std::map<std::string, DataHint> DataHints(const Orvane::Core::Json& document, const HintSources& sources);

// The ids of the elements, in order, whose fillable value holds the token of a marking-code field
// of this GTIN (ordinal).
std::vector<std::string> ObjectsUsingCodes(const Orvane::Core::Json& document, std::string_view gtin);

}
