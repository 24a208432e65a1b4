// The number formats of a workbook's cell styles, from "xl/styles.xml".
#pragma once

#include "data/xlsx/WorkbookParts.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tamsel::Xlsx {

struct NumberStyles {
    // Format id -> the workbook's own code; a later numFmt of an id replaces an earlier one.
    std::unordered_map<std::int32_t, std::string> Codes;
    // The format id of each cell style (the xf children of cellXfs), in order.
    std::vector<std::int32_t> StyleFormats;

    // The format id of a cell's style index; 0 outside the list.
    std::int32_t FormatOf(std::int32_t style) const
    {
        return style >= 0 && static_cast<std::size_t>(style) < StyleFormats.size() ? StyleFormats[style] : 0;
    }
    std::optional<std::string_view> CodeOf(std::int32_t format) const
    {
        const auto found = Codes.find(format);
        return found == Codes.end() ? std::nullopt : std::optional<std::string_view>(found->second);
    }
};

// Loaded whole, its charges kept; a numFmt without a parsable id or without a code is Damaged, an
// xf without a parsable numFmtId uses format 0. Empty without the part.
NumberStyles ReadNumberStyles(
    const WorkbookParts& parts, Orvane::Core::OperationAccounting& accounting, const std::stop_token& stop);

}
