// The free marking codes of a label for one product.
#include "appcore/datapanel/RowFreeCodes.h"

#include "appcore/datapanel/LabelTables.h"
#include "core/document/DocumentFields.h"

#include <algorithm>
#include <optional>
#include <set>

namespace Tamsel::PanelTexts {

// Gathers the distinct "remark" flags of the marking-code fields in a set, so each stock is asked
// at most once however many fields share it, and a missing or non-boolean flag counts as false.
std::int64_t RowFreeCodes(const Orvane::Core::Json& document, std::string_view gtin, const CodeStock& stock)
{
    using Orvane::Core::DocumentFields;
    std::set<bool> remarks;
    for (const Orvane::Core::Json& variable : DocumentFields::List(document)) {
        if (DocumentFields::IsHonestSign(variable)) {
            const auto remark = variable.find("remark");
            remarks.insert(remark != variable.end() && remark->is_boolean() && remark->get<bool>());
        }
    }
    if (remarks.empty() || gtin.empty()) {
        return 0;
    }
    std::optional<std::int64_t> smallest;
    for (const bool remark : remarks) {
        const std::int64_t count = LabelTables::Safe([&]() -> std::int64_t { return stock(gtin, remark); });
        // The scarcest stock limits the label: 120 ordinary codes and 7 for re-marking give 7.
        smallest = std::min(smallest.value_or(count), count);
    }
    return smallest.value_or(0);
}

}
