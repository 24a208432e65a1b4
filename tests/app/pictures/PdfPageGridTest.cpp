// Where the page keys lead: the column rule of the flow, clamping to the pages, and the keys that
// do nothing.
#include "pictures/PdfPageGrid.h"

#include <gtest/gtest.h>

#include <Qt>

#include <optional>

namespace PdfPageGridTests {

using Tamsel::PdfPageGrid;

TEST(PdfPageGrid, ColumnsAreWholeTilesOfTheScrollerLessTheFlowSides)
{
    EXPECT_EQ(PdfPageGrid::Columns(670), 3);
    EXPECT_EQ(PdfPageGrid::Columns(16 + 3 * 218 - 1), 2);
    EXPECT_EQ(PdfPageGrid::Columns(720), 3);
    EXPECT_EQ(PdfPageGrid::Columns(233), 1);
    EXPECT_EQ(PdfPageGrid::Columns(0), 1);
}

TEST(PdfPageGrid, KeysMoveByOneOrByARowAndStayOnThePages)
{
    struct Case {
        int Key;
        std::int32_t Current;
        std::int32_t Count;
        int Columns;
        std::optional<std::int32_t> Target;
    };
    const Case cases[] = {
        {Qt::Key_Down, 2, 9, 3, 5},
        {Qt::Key_Down, 8, 9, 3, 9},
        {Qt::Key_Up, 2, 9, 3, 1},
        {Qt::Key_Up, 3, 9, 3, std::nullopt},
        {Qt::Key_Up, 6, 9, 3, 3},
        {Qt::Key_Left, 1, 9, 3, std::nullopt},
        {Qt::Key_Left, 4, 9, 3, 3},
        {Qt::Key_Right, 9, 9, 3, 9},
        {Qt::Key_Right, 4, 9, 3, 5},
        {Qt::Key_End, 2, 9, 3, 9},
        {Qt::Key_Home, 7, 9, 3, 1},
        // One column: Up and Down move by one page.
        {Qt::Key_Down, 2, 9, 1, 3},
        {Qt::Key_Up, 2, 9, 1, 1},
        {Qt::Key_Up, 1, 9, 1, std::nullopt},
        // Other keys, and no pages at all.
        {Qt::Key_PageDown, 2, 9, 3, std::nullopt},
        {Qt::Key_Space, 2, 9, 3, std::nullopt},
        {Qt::Key_End, 0, 0, 3, std::nullopt},
        {Qt::Key_Down, 0, 0, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PdfPageGrid::Target(c.Key, c.Current, c.Count, c.Columns), c.Target)
            << "key " << c.Key << " from " << c.Current << " of " << c.Count << " in " << c.Columns << " columns";
    }
}

}
