// The records of decoded CSV text, parsed as the pieces of the text are decoded.
#pragma once

#include "data/TableReader.h"

#include <cstddef>
#include <optional>
#include <stop_token>
#include <vector>

namespace Tamsel {

class CsvText;

// The same records as TableReader::CSVRows of the whole text; the text is decoded only as far as
// the parse goes (to the cap, or to a failure such as the 100,002nd record).
std::vector<TableReader::Record> CsvRecords(const CsvText& text, char16_t delimiter, const std::stop_token& stop,
    Orvane::Core::OperationAccounting& accounting, std::optional<std::size_t> recordCap = std::nullopt);

}
