// The GTIN column of a table and the GTIN a row gives, as the print screen and the data panel read them.
#pragma once

#include "data/TableData.h"

#include <cstdint>
#include <string>

namespace Tamsel::PanelTexts {

// The first column named, trimmed and upper-cased, "GTIN" or "ГТИН" or holding "(GTIN)"; -1 when none.
std::int32_t TableGtinIndex(const TableData& table);

// The trimmed cell; 1 to 13 ASCII digits are padded with "0" on the left to 14. "" outside the table.
std::string RowGtin(const TableData& table, std::int32_t row, std::int32_t column);

}
