/*
 * Turns the scroller's width into a column count, and a navigation key with the current page into
 * the page to go to.
 */
#include "pictures/PdfPageGrid.h"

#include <Qt>

#include <algorithm>

namespace Tamsel {

int PdfPageGrid::Columns(int scrollWidth)
{
    // Integer division drops a partly fitting tile: a width of 720 gives 704 / 218 = 3.
    return std::max(1, (scrollWidth - FlowSides) / TileStride);
}

std::optional<std::int32_t> PdfPageGrid::Target(int key, std::int32_t current, std::int32_t count, int columns)
{
    if (count < 1) {
        return std::nullopt;
    }
    std::int64_t target = 0;
    switch (key) {
    case Qt::Key_End:
        target = count;
        break;
    case Qt::Key_Home:
        target = 1;
        break;
    case Qt::Key_Left:
        target = std::int64_t {current} - 1;
        break;
    case Qt::Key_Up:
        target = std::int64_t {current} - columns;
        break;
    case Qt::Key_Right:
        target = std::int64_t {current} + 1;
        break;
    case Qt::Key_Down:
        target = std::int64_t {current} + columns;
        break;
    default:
        return std::nullopt;
    }
    // Tested before the clamp. With 3 columns, Up from page 3 gives 0 and no target, while Up from
    // page 2 gives -1 and lands on page 1.
    if (target == 0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 1, count));
}

}
