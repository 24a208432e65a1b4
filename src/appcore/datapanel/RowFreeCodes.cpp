// The free marking codes of a label for one product.
#include "appcore/datapanel/RowFreeCodes.h"

#include "appcore/datapanel/LabelTables.h"
#include "core/document/DocumentFields.h"

#include <algorithm>
#include <optional>

namespace Tamsel::PanelTexts {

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
    std::optional<std::set<std::string_view>> selected;
    if (stock.Chosen != nullptr) {
        selected.emplace();
        for (const HonestFile* file : *stock.Chosen) {
            if (const auto held = file->Keys.find(gtin); held != file->Keys.end()) {
                selected->insert(held->second.begin(), held->second.end());
            }
        }
    }
    std::optional<std::int64_t> smallest;
    for (const bool remark : remarks) {
        const std::int64_t count = LabelTables::Safe([&]() -> std::int64_t {
            if (!selected) {
                return stock.FreeCount(gtin, remark);
            }
            if (selected->empty()) {
                return 0;
            }
            const std::set<std::string, std::less<>> free = stock.FreeKeys(gtin, remark);
            return std::count_if(selected->begin(), selected->end(), [&free](std::string_view key) { return free.contains(key); });
        });
        smallest = std::min(smallest.value_or(count), count);
    }
    return smallest.value_or(0);
}

}
