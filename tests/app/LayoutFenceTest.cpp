// A fenced child's layout requests: kept inside the box while the child asks for the same room,
// passed on when it asks for other room, and again after a width change following a kept one.
#include "LayoutTestSupport.h"

#include "toolkit/layouts/LayoutFence.h"

#include <QVBoxLayout>

namespace {

using LayoutTests::AreaWidget;
using LayoutTests::HintWidget;
using Tamsel::LayoutFence;

// Counts the layout requests a widget is sent.
class RequestCount final : public QObject {
public:
    explicit RequestCount(QWidget& watched) { watched.installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Count += event->type() == QEvent::LayoutRequest ? 1 : 0;
        return false;
    }
};

// A control whose hint and area change, like a text refilled.
class Refilled final : public AreaWidget {
public:
    Refilled() : AreaWidget(QSize(100, 20), 4000) { }
    void Refill(int area)
    {
        area_ = area;
        updateGeometry();
    }
    int heightForWidth(int width) const override { return (area_ + width - 1) / std::max(width, 1); }

private:
    int area_ = 4000;
};

class LayoutFenceTest : public LayoutTests::LayoutWindowTest {
protected:
    void SetUp() override
    {
        auto* stack = new QVBoxLayout(&window_);
        stack->setContentsMargins(0, 0, 0, 0);
        auto* card = new QWidget;
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(0, 0, 0, 0);
        text = new Refilled;
        inner->addWidget(text);
        fence = new LayoutFence(card);
        stack->addWidget(fence);
        stack->addWidget(new HintWidget(QSize(100, 30)));
        stack->addStretch(1);
        LayOut(QSize(200, 300));
        Settle();
    }

    Refilled* text = nullptr;
    LayoutFence* fence = nullptr;
};

TEST_F(LayoutFenceTest, TheSameRoomStaysInsideAndOtherRoomReachesTheParent)
{
    ASSERT_EQ(fence->height(), 20);
    RequestCount window(window_);

    // 4,000 over 200 pixels of width is 20 high, as 3,990 is: nothing above the fence lays out.
    text->Refill(3990);
    Settle();
    EXPECT_EQ(window.Count, 0);
    EXPECT_EQ(fence->height(), 20);

    // 6,000 is 30 high: the window lays out again and the fence grows.
    text->Refill(6000);
    Settle();
    EXPECT_GT(window.Count, 0);
    EXPECT_EQ(fence->height(), 30);
    EXPECT_EQ(text->height(), 30);
}

TEST_F(LayoutFenceTest, AKeptChangeIsAskedAgainAtTheNextWidth)
{
    // At 200 wide 3,990 is as high as 4,000, at 100 wide it is not: the narrower window asks anew.
    text->Refill(3990);
    Settle();
    LayOut(QSize(100, 300));
    Settle();
    EXPECT_EQ(fence->height(), 40);
    EXPECT_EQ(text->size(), fence->size());
}

}
