// The text a spreadsheet shows for a numeric cell: its raw value under its number format.
#pragma once

#include "data/formats/SpreadsheetFormatCodes.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

// Stateless: every call is independent, and calls on different threads share nothing but the
// process's fixed culture data. Never fails for any value or code.
class SpreadsheetFormat {
public:
    // The display text of the raw value text under `code`, or under the built-in code of `id` when
    // the workbook defines none; none only when `raw` is none. Text that is not a finite number
    // comes back unchanged. `translated` keeps each distinct code's translation for the whole read.
    static std::optional<std::string> Show(std::optional<std::string_view> raw, int id,
        std::optional<std::string_view> code, bool date1904, SpreadsheetFormatCodes& translated);

    // One call on its own, translating the code afresh.
    static std::optional<std::string> Show(std::optional<std::string_view> raw, int id,
        std::optional<std::string_view> code, bool date1904);
};

}
