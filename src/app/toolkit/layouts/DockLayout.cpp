// Measuring and arranging a dock: each child takes its desired thickness from its side of what is
// left, across the whole remaining length.
#include "toolkit/layouts/DockLayout.h"

#include <algorithm>

namespace Tamsel {
namespace {

// Measures and places children that each take a strip from one side of the remaining space.
// Desired, Least and HeightFor all go through Needed, which adds the strips up, while setGeometry
// cuts them off the real rectangle. Both walk the children in the same order, and that order
// decides the result, since a strip spans only what the earlier ones left. Hidden children are
// skipped in both.
bool AcrossTheWidth(DockSide side)
{
    return side == DockSide::Top || side == DockSide::Bottom;
}

}

DockLayout::DockLayout(QWidget* parent) : PlacedLayout(parent) { }

void DockLayout::SetLastChildFill(bool fill)
{
    lastChildFill_ = fill;
    invalidate();
}

void DockLayout::Add(QWidget* widget, DockSide side, ChildPlacement placement)
{
    AddChild(widget, side, placement);
}

QSize DockLayout::Desired() const
{
    return Needed(Measure::Desired, std::nullopt);
}

QSize DockLayout::Least() const
{
    return Needed(Measure::Minimum, std::nullopt);
}

int DockLayout::HeightFor(int width) const
{
    return Needed(Measure::Desired, width).height();
}

// usedWidth and usedHeight add up the strips taken so far, while widest and tallest keep the
// largest total that a child needs across them. A left child of 50 by 100 followed by a top child
// of 200 by 30 gives tallest 100, usedWidth 50, widest 250 and usedHeight 30, so 250 by 100.
QSize DockLayout::Needed(Measure measure, std::optional<int> width) const
{
    int usedWidth = 0;
    int usedHeight = 0;
    int widest = 0;
    int tallest = 0;
    for (const Child& child : Children()) {
        if (child.Item->isEmpty()) {
            continue;
        }
        const ChildDemand demand = Demand(*child.Item, child.Placement);
        const QSize size = measure == Measure::Desired ? demand.Desired : demand.Minimum;
        int height = size.height();
        if (measure == Measure::Desired) {
            // With no width given, a child is measured at its own desired width. With a width of
            // 300 and 50 already used, a top child is measured at 250 and a left child at its
            // desired width or 250, whichever is less.
            const int left = width ? std::max(0, *width - usedWidth) : size.width();
            const int slotWidth = AcrossTheWidth(child.At) ? left : std::min(size.width(), left);
            height = DesiredHeightAt(*child.Item, child.Placement, slotWidth);
        }
        if (AcrossTheWidth(child.At)) {
            widest = std::max(widest, usedWidth + size.width());
            usedHeight += height;
        } else {
            tallest = std::max(tallest, usedHeight + height);
            usedWidth += size.width();
        }
    }
    return {std::max(widest, usedWidth), std::max(tallest, usedHeight)};
}

void DockLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QRect rest = rect.marginsRemoved(contentsMargins());
    // Searched from the back past hidden children, so the last shown one fills the rest. If none
    // is shown, the loop below skips every child before the iterator would be read.
    const auto last = std::find_if(Children().rbegin(), Children().rend(),
        [](const Child& child) { return !child.Item->isEmpty(); });
    for (const Child& child : Children()) {
        if (child.Item->isEmpty()) {
            continue;
        }
        if (lastChildFill_ && &child == &*last) {
            // The filling child takes the whole remainder whatever its side, and only hidden
            // children can follow it, so the walk ends here.
            Arrange(*child.Item, child.Placement, rest);
            return;
        }
        // A strip is never thicker than what is left; once the space is used up, later children
        // get a slot of zero thickness.
        const int width = std::min(Demand(*child.Item, child.Placement).Desired.width(), std::max(0, rest.width()));
        const auto height = [&] {
            return std::min(DesiredHeightAt(*child.Item, child.Placement, rest.width()), std::max(0, rest.height()));
        };
        switch (child.At) {
        case DockSide::Left:
            Arrange(*child.Item, child.Placement, QRect(rest.left(), rest.top(), width, rest.height()));
            rest.setLeft(rest.left() + width);
            break;
        case DockSide::Right:
            // QRect::right() is the last column inside, not the edge after it. With rest covering
            // 0 to 99 and a width of 30, the slot starts at 70 and rest then ends at 69. The
            // bottom case counts the same way.
            Arrange(*child.Item, child.Placement, QRect(rest.right() + 1 - width, rest.top(), width, rest.height()));
            rest.setRight(rest.right() - width);
            break;
        case DockSide::Top: {
            const int top = height();
            Arrange(*child.Item, child.Placement, QRect(rest.left(), rest.top(), rest.width(), top));
            rest.setTop(rest.top() + top);
            break;
        }
        case DockSide::Bottom: {
            const int bottom = height();
            Arrange(*child.Item, child.Placement, QRect(rest.left(), rest.bottom() + 1 - bottom, rest.width(), bottom));
            rest.setBottom(rest.bottom() - bottom);
            break;
        }
        }
    }
}

}
