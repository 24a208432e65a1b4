// Rows of a wrap panel at several widths, its height for a width, and a grid sizing a row by it.
#include "LayoutTestSupport.h"

#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/WrapLayout.h"

#include <string>
#include <vector>

namespace {

using LayoutTests::HintWidget;
using Tamsel::WrapLayout;

// Adds one shared set of children to the base's window helpers, so the wrap panel alone and the
// panel inside a grid are checked against the same row heights.
class WrapLayoutTest : public LayoutTests::LayoutWindowTest {
protected:
    // Five children of 40 × 20, 10 apart in a row and rows 5 apart.
    std::vector<HintWidget*> FiveInto(WrapLayout& wrap)
    {
        wrap.SetItemSpacing(10);
        wrap.SetLineSpacing(5);
        std::vector<HintWidget*> children;
        for (int i = 0; i < 5; ++i) {
            children.push_back(new HintWidget(QSize(40, 20)));
            wrap.Add(children.back());
        }
        // Returned in the order added, which is the order the expected rectangles follow.
        return children;
    }
};

TEST_F(WrapLayoutTest, ChildrenWrapAtTheWidthGiven)
{
    struct Row {
        int width;
        int heightForWidth;
        std::vector<QRect> expected;
    };
    // Heights are rows of 20 with 5 between them. One pixel below 240 the fifth child wraps: 20 +
    // 5 + 20 = 45. At 100 two children take 90 and a third would need 140, so three rows give 70.
    const std::vector<Row> rows = {
        // 5 × 40 + 4 × 10: exactly one row.
        {240, 20, {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}, {150, 0, 40, 20}, {200, 0, 40, 20}}},
        {239, 45, {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}, {150, 0, 40, 20}, {0, 25, 40, 20}}},
        {100, 70, {{0, 0, 40, 20}, {50, 0, 40, 20}, {0, 25, 40, 20}, {50, 25, 40, 20}, {0, 50, 40, 20}}},
        // Narrower than a child: a row each, the child cut to the width.
        {30, 120, {{0, 0, 30, 20}, {0, 25, 30, 20}, {0, 50, 30, 20}, {0, 75, 30, 20}, {0, 100, 30, 20}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("width " + std::to_string(row.width));
        // A new panel for each width, so no result of the last one can carry over.
        auto* wrap = new WrapLayout(new QWidget);
        const std::vector<HintWidget*> children = FiveInto(*wrap);
        EXPECT_EQ(wrap->heightForWidth(row.width), row.heightForWidth);
        // The 200 given is more than any row needs; the rows keep their height and the rest stays
        // empty.
        wrap->setGeometry(QRect(0, 0, row.width, 200));
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i]->geometry(), row.expected[i]) << "child " << i;
        }
        // The panel has no parent, so it is deleted by hand, and its layout goes with it.
        delete wrap->parentWidget();
    }
}

TEST_F(WrapLayoutTest, ARowIsAsTallAsItsTallestChildAndHiddenOnesAreSkipped)
{
    auto* wrap = new WrapLayout(&window_);
    wrap->SetItemSpacing(4);
    auto* low = Make<HintWidget>(QSize(30, 10));
    auto* hidden = Make<HintWidget>(QSize(30, 50));
    auto* tall = Make<HintWidget>(QSize(30, 24));
    wrap->Add(low);
    wrap->Add(hidden);
    wrap->Add(tall);
    hidden->hide();
    EXPECT_TRUE(wrap->hasHeightForWidth());
    // Two visible children: 30 + 4 + 30 = 64. Counting the hidden one would give 98 × 50.
    EXPECT_EQ(wrap->sizeHint(), QSize(64, 24));
    EXPECT_EQ(wrap->minimumSize(), QSize(0, 0)) << "the children have no minimums of their own";
    LayOut(QSize(100, 100));
    // The low child is stretched from 10 to the row's 24.
    EXPECT_EQ(low->geometry(), QRect(0, 0, 30, 24));
    EXPECT_EQ(tall->geometry(), QRect(34, 0, 30, 24));
}

TEST_F(WrapLayoutTest, AGridRowSizedToItsContentTakesTheWrappedHeight)
{
    auto* grid = new Tamsel::GridLayout(&window_);
    grid->SetRows("Auto,*");
    auto* panel = Make<QWidget>();
    // The panel owns the layout, so no pointer is kept.
    FiveInto(*new WrapLayout(panel));
    auto* below = Make<HintWidget>(QSize(10, 10));
    grid->Add(panel, {.Row = 0});
    grid->Add(below, {.Row = 1});
    // One grid is laid out again at each width, so the height must be worked out anew each time.
    // At 200 four children take 190 and the fifth wraps, giving 45 and leaving 155 for the row
    // below.
    for (const auto& [width, rowHeight] : std::vector<std::pair<int, int>>{{100, 70}, {200, 45}, {300, 20}}) {
        SCOPED_TRACE("width " + std::to_string(width));
        LayOut(QSize(width, 200));
        EXPECT_EQ(panel->geometry(), QRect(0, 0, width, rowHeight));
        EXPECT_EQ(below->geometry(), QRect(0, rowHeight, width, 200 - rowHeight));
    }
}

}
