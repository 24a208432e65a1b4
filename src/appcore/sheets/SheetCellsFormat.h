// The clipboard document of a group of sheet cells: its names and limits, shared by the copy and
// the paste.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Tamsel::SheetCellsFormat {

// The application clipboard format the document travels under.
inline constexpr std::string_view ItemFormat = "com.orvane.sheet-cells-json.v1";
// The document's "format" member.
inline constexpr std::string_view DocumentFormat = "application/x-orvane-sheet-cells+json";
inline constexpr std::size_t ByteLimit = 4'194'304;
inline constexpr std::size_t MaxCells = 10'000;
// The largest row or column offset of a cell from the group's top-left corner.
inline constexpr std::int32_t MaxOffset = 9'999;

}
