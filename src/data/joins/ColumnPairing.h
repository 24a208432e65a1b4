// Pairing a column name of one table with a column of another: by header, card kind or role.
#pragma once

#include "data/TableData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::Joins {

// The first column whose trimmed header equals the trimmed name ignoring case; else, for a card
// name, the first card column of the same card kind; else the first column of the name's role; else -1.
std::int32_t MatchingColumn(const TableData& table, std::string_view name);

// Among the names the table can match, the first article, else card, name, unrecognised or
// supplier, size or colour, barcode column, in the given order; none when it matches no name.
std::optional<std::string> JoinColumn(const std::vector<std::string>& names, const TableData& table);

}
