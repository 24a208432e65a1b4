// Finding the column delimiter of CSV text from its first records.
#pragma once

#include <stop_token>

namespace Orvane::Core {
class OperationAccounting;
}

namespace Tamsel {

class CsvText;

// The candidate whose first 20 records give the most fields, with a large bonus for records of
// one width; ties keep the earlier of comma, semicolon, tab. When no candidate's sample parses,
// the tab candidate's failure is thrown. The sample parses' charges stay counted.
char16_t ChooseCsvDelimiter(const CsvText& text, const std::stop_token& stop,
    Orvane::Core::OperationAccounting& accounting);

}
