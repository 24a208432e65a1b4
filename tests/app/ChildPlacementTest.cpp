// A child's margins and alignment inside its slot, the same in every layout.
#include "LayoutTestSupport.h"

#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/WrapLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using LayoutTests::HintWidget;
using Tamsel::ChildAlignment;

// Lays out children of known size hints in grid, dock and wrap layouts and compares their
// rectangles with ones worked out by hand. The slot less the margins is the room a child gets; on
// each axis the alignment then either fills that room or keeps the child's hint at its start,
// centre or end. The table tests set the geometry of a layout on a widget of its own, while the
// others lay out the fixture's window.
class ChildPlacementTest : public LayoutTests::LayoutWindowTest {};

TEST_F(ChildPlacementTest, MarginsAndEachAlignmentInsideAGridCell)
{
    using enum ChildAlignment;
    // The offsets are shares of the spare room. For the 40 × 20 child that is 188 − 40 = 148
    // across and 86 − 20 = 66 down, whole for End and halved to 74 and 33 for Centre. With the 100
    // × 50 maximum it is 88 and 36, halved to 44 and 18.
    struct Row {
        ChildAlignment horizontal;
        ChildAlignment vertical;
        std::optional<QSize> maximum;
        QRect expected;
    };
    // A 200 × 100 cell less the margins (5, 6, 7, 8) leaves 188 × 86 at (5, 6) for a 40 × 20 child.
    const std::vector<Row> rows = {
        {Stretch, Stretch, std::nullopt, {5, 6, 188, 86}},
        {Start, Start, std::nullopt, {5, 6, 40, 20}},
        {Centre, Centre, std::nullopt, {5 + 74, 6 + 33, 40, 20}},
        {End, End, std::nullopt, {5 + 148, 6 + 66, 40, 20}},
        {Start, End, std::nullopt, {5, 6 + 66, 40, 20}},
        {Stretch, Start, std::nullopt, {5, 6, 188, 20}},
        // Stretched up to its maximum, then centred in what is left.
        {Stretch, Stretch, QSize(100, 50), {5 + 44, 6 + 18, 100, 50}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const Row& row = rows[i];
        auto* grid = new Tamsel::GridLayout(new QWidget);
        auto* child = new HintWidget(QSize(40, 20));
        if (row.maximum) {
            child->setMaximumSize(*row.maximum);
        }
        grid->Add(child, {}, {.Margins = {5, 6, 7, 8}, .Horizontal = row.horizontal, .Vertical = row.vertical});
        // 52 × 34 in every row: neither the alignment nor a maximum above the hint changes what
        // the child asks for.
        EXPECT_EQ(grid->sizeHint(), QSize(5 + 40 + 7, 6 + 20 + 8)) << "the margins belong to the child's demand";
        grid->setGeometry(QRect(0, 0, 200, 100));
        EXPECT_EQ(child->geometry(), row.expected);
        // Deleting the widget takes its layout along, so the next row starts with a fresh grid.
        delete grid->parentWidget();
    }
}

TEST_F(ChildPlacementTest, AChildLargerThanItsSlotKeepsItsMinimumFromTheStart)
{
    auto* grid = new Tamsel::GridLayout(&window_);
    grid->SetColumns("100");
    auto* child = Make<HintWidget>(QSize(40, 20));
    child->setMinimumWidth(150);
    grid->Add(child, {}, {.Margins = {10, 0, 10, 0}, .Horizontal = ChildAlignment::End});
    LayOut(QSize(100, 20));
    // The margins leave 100 − 20 = 80 for a child at least 150 wide. End alignment would start it
    // at 10 + 80 − 150 = −60; instead it stays at the left margin and runs over on the right.
    EXPECT_EQ(child->geometry(), QRect(10, 0, 150, 20));
}

TEST_F(ChildPlacementTest, NegativeMarginsLetAChildReachPastItsCellOnEverySide)
{
    struct Row {
        const char* what;
        const char* tracks;
        QSize hint;
        ChildAlignment alignment;
    };
    // A hit box 4 larger on every side than its 16 × 16 cell at (20, 20): 24 × 24 at (16, 16).
    const std::vector<Row> rows = {
        {"stretched in a fixed cell", "20,16,*", QSize(10, 10), ChildAlignment::Stretch},
        {"centred in a fixed cell", "20,16,*", QSize(24, 24), ChildAlignment::Centre},
        {"an Auto cell takes the child less its margins", "20,Auto,*", QSize(24, 24), ChildAlignment::Stretch},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto* grid = new Tamsel::GridLayout(new QWidget);
        grid->SetColumns(row.tracks);
        grid->SetRows(row.tracks);
        auto* child = new HintWidget(row.hint);
        grid->Add(child, {.Row = 1, .Column = 1},
            {.Margins = {-4, -4, -4, -4}, .Horizontal = row.alignment, .Vertical = row.alignment});
        grid->setGeometry(QRect(0, 0, 100, 100));
        EXPECT_EQ(child->geometry(), QRect(16, 16, 24, 24));
        // The track keeps its 16 although the child covers 24. In the Auto row this is the hint
        // plus both margins, 24 − 4 − 4.
        EXPECT_EQ(grid->ArrangedColumns()[1], 16);
        delete grid->parentWidget();
    }
}

TEST_F(ChildPlacementTest, DocksAndWrapPanelsPlaceTheirChildrenTheSameWay)
{
    auto* root = new Tamsel::DockLayout(&window_);
    auto* top = Make<HintWidget>(QSize(40, 20));
    root->Add(top, Tamsel::DockSide::Top, {.Margins = {0, 4, 0, 6}, .Horizontal = ChildAlignment::Centre});
    auto* panel = Make<QWidget>();
    auto* wrap = new Tamsel::WrapLayout(panel);
    auto* tall = new HintWidget(QSize(30, 40));
    auto* low = new HintWidget(QSize(30, 10));
    wrap->Add(tall);
    wrap->Add(low, {.Margins = {2, 0, 0, 0}, .Vertical = ChildAlignment::End});
    root->Add(panel, Tamsel::DockSide::Top);
    LayOut(QSize(200, 100));
    EXPECT_EQ(top->geometry(), QRect(80, 4, 40, 20)) << "the row is 4 + 20 + 6 high";
    // The last child takes all that is left, 100 − 30 = 70, even though it is docked to the top.
    EXPECT_EQ(panel->geometry(), QRect(0, 30, 200, 70));
    // Measured from the panel and not from the window: x is the first child's 30 plus the margin
    // of 2, and y is 40 − 10 = 30.
    EXPECT_EQ(low->geometry(), QRect(32, 30, 30, 10)) << "at the foot of the 40-high row";
}

}
