// Where the page keys of the page chooser lead: the tiles flow in rows of equal columns, so Up and
// Down move by a row's worth of pages.
#pragma once

#include <cstdint>
#include <optional>

namespace Tamsel {

class PdfPageGrid {
public:
    PdfPageGrid() = delete;

    // A tile with its margins is 218 wide; the flow's own side margins take 16 of the scroller.
    static constexpr int TileStride = 218;
    static constexpr int FlowSides = 16;

    // The whole tiles a row of a scroller this wide holds; at least 1.
    static int Columns(int scrollWidth);

    // The page a key leads to from the current page, held to 1..count; none for any other key, for
    // Left on page 1 or Up from the first row when it works out to page 0 exactly, and when there
    // are no pages. The key is a Qt::Key.
    static std::optional<std::int32_t> Target(int key, std::int32_t current, std::int32_t count, int columns);
};

}
