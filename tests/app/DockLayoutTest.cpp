// Docking children against the sides of what the earlier ones leave, with and without a filling
// last child.
#include "LayoutTestSupport.h"

#include "toolkit/layouts/DockLayout.h"

namespace {

using LayoutTests::AreaWidget;
using LayoutTests::HintWidget;
using Tamsel::DockLayout;
using Tamsel::DockSide;

class DockLayoutTest : public LayoutTests::LayoutWindowTest {
protected:
    // GoogleTest constructs the fixture anew for each test, so children and the fill setting never
    // carry over from one test to another.
    DockLayout* dock_ = new DockLayout(&window_);
};

TEST_F(DockLayoutTest, FourSidesInOrderAndTheLastChildFillsTheRest)
{
    auto* left = Make<HintWidget>(QSize(50, 10));
    auto* top = Make<HintWidget>(QSize(10, 30));
    auto* right = Make<HintWidget>(QSize(40, 10));
    auto* bottom = Make<HintWidget>(QSize(10, 20));
    auto* fill = Make<HintWidget>(QSize(10, 10));
    dock_->Add(left, DockSide::Left);
    dock_->Add(top, DockSide::Top);
    dock_->Add(right, DockSide::Right);
    dock_->Add(bottom, DockSide::Bottom);
    dock_->Add(fill, DockSide::Left);
    // Each child cuts a strip from what remains of 300 by 200. Left takes 50 in full height, top
    // the 250 beside it, right 40 of the 170 below, and bottom the 210 between left and right. The
    // last child gets the remaining 210 by 150, so its Left side has no effect.
    LayOut(QSize(300, 200));
    EXPECT_EQ(left->geometry(), QRect(0, 0, 50, 200));
    EXPECT_EQ(top->geometry(), QRect(50, 0, 250, 30));
    EXPECT_EQ(right->geometry(), QRect(260, 30, 40, 170));
    EXPECT_EQ(bottom->geometry(), QRect(50, 180, 210, 20));
    EXPECT_EQ(fill->geometry(), QRect(50, 30, 210, 150));
    // Widths: 50 + 40 beside, then 10 for the bottom child; heights: 30 + 20 above and below, then
    // 10 for the last child.
    EXPECT_EQ(dock_->sizeHint(), QSize(100, 60));
}

TEST_F(DockLayoutTest, WithoutFillTheLastChildKeepsItsDesiredSize)
{
    dock_->SetLastChildFill(false);
    auto* top = Make<HintWidget>(QSize(10, 30));
    auto* last = Make<HintWidget>(QSize(60, 10));
    dock_->Add(top, DockSide::Top);
    // Without filling, the last child docks like the others: it keeps its width of 60, so it
    // starts at 300 - 60 = 240, but is still stretched over the 170 left below the top child.
    dock_->Add(last, DockSide::Right);
    LayOut(QSize(300, 200));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(last->geometry(), QRect(240, 30, 60, 170));
}

TEST_F(DockLayoutTest, HiddenChildrenTakeNoSpaceAndTheLastShownOneFills)
{
    // One hidden child comes first and one last. If the first counted, top would start at 50; if
    // the last counted as the filling child, middle would keep its width of 10 instead of taking
    // all 300.
    auto* hiddenLeft = Make<HintWidget>(QSize(50, 10));
    auto* top = Make<HintWidget>(QSize(10, 30));
    auto* middle = Make<HintWidget>(QSize(10, 10));
    auto* hiddenLast = Make<HintWidget>(QSize(10, 10));
    dock_->Add(hiddenLeft, DockSide::Left);
    dock_->Add(top, DockSide::Top);
    dock_->Add(middle, DockSide::Left);
    dock_->Add(hiddenLast, DockSide::Bottom);
    hiddenLeft->hide();
    hiddenLast->hide();
    LayOut(QSize(300, 200));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(middle->geometry(), QRect(0, 30, 300, 170));
}

TEST_F(DockLayoutTest, ChildrenAcrossTheWidthAreMeasuredAtTheWidthLeftToThem)
{
    auto* side = Make<HintWidget>(QSize(100, 10));
    // The height of this child follows from its width, as 4000 divided by the width, so a wrong
    // measuring width shows up as a wrong height.
    auto* text = Make<AreaWidget>(QSize(10, 10), 4000);
    auto* rest = Make<HintWidget>(QSize(10, 10));
    dock_->Add(side, DockSide::Left);
    dock_->Add(text, DockSide::Top);
    dock_->Add(rest, DockSide::Top);
    EXPECT_TRUE(dock_->hasHeightForWidth());
    EXPECT_EQ(dock_->heightForWidth(300), 20 + 10) << "4000 / (300 - 100), then the last child";
    // The narrower window leaves 100 beside the side child, so the text grows from 20 to 40 high
    // and the last child fills the other 60.
    LayOut(QSize(200, 100));
    EXPECT_EQ(text->geometry(), QRect(100, 0, 100, 40)) << "4000 / 100";
    EXPECT_EQ(rest->geometry(), QRect(100, 40, 100, 60));
}

}
