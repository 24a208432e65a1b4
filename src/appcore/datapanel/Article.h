// The article of one table row, read from its values by column name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::PanelTexts {

// The name, trimmed and lower-cased, is "артикул", "article" or "sku"; names that only hold one of them are not.
bool IsArticleColumn(std::string_view name);

// The value of the first entry, in the row's own order, whose name is an article column; none without one.
// The row is any sequence of (column name, cell text) pairs, such as a row's values by name.
template <typename RowValues>
std::optional<std::string> Article(const RowValues& row)
{
    for (const auto& [name, value] : row) {
        if (IsArticleColumn(name)) {
            return std::string(value);
        }
    }
    return std::nullopt;
}

}
