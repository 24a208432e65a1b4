// The form in which a cell is compared as a join key.
#pragma once

#include "data/TableData.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel::Joins {

// Without white space at both ends; cells that begin and end with a visible ASCII character are
// taken as they are without a look at Unicode.
std::string_view Trimmed(std::string_view cell);
// Trimmed and upper-cased; barcodes are never normalised, they compare as stored.
std::string Normalised(std::string_view cell);
// Empty, or only white space.
bool IsBlank(std::string_view text);

// Empty without a row, outside the row or for a blank cell; otherwise the cell as stored when raw,
// else its normalised value.
std::string JoinValue(const TableData::Row* row, std::int32_t column, bool raw);

}
