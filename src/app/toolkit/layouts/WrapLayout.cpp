// Breaking a wrap panel's children into rows and placing them.
#include "toolkit/layouts/WrapLayout.h"

#include <algorithm>

namespace Tamsel {

// Flows children into rows and places them. Lines does the breaking for both measuring and
// arranging: Desired runs it without a width, HeightFor with one, and setGeometry repeats it for
// the real content width, so the arranged rows match the measured ones. Extent adds up rows for
// the two measures. Rows are not stored; they are worked out on each call.
WrapLayout::WrapLayout(QWidget* parent) : PlacedLayout(parent) { }

void WrapLayout::SetItemSpacing(int spacing)
{
    itemSpacing_ = spacing;
    // The base class remembers measures that include the spacing, so they must be dropped.
    invalidate();
}

void WrapLayout::SetLineSpacing(int spacing)
{
    lineSpacing_ = spacing;
    invalidate();
}

void WrapLayout::Add(QWidget* widget, ChildPlacement placement)
{
    AddChild(widget, {}, placement);
}

QSize WrapLayout::Desired() const
{
    return Extent(Lines(std::nullopt));
}

QSize WrapLayout::Least() const
{
    QSize least(0, 0);
    for (const Child& child : Children()) {
        least = least.expandedTo(Demand(*child.Item, child.Placement).Minimum);
    }
    return least;
}

bool WrapLayout::hasHeightForWidth() const
{
    // A narrower width can mean more rows, even when no child's own height depends on its width.
    return true;
}

int WrapLayout::HeightFor(int width) const
{
    return Extent(Lines(width)).height();
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect content = rect.marginsRemoved(contentsMargins());
    int top = content.top();
    for (const Line& line : Lines(content.width())) {
        int left = content.left();
        for (const Slot& slot : line.Slots) {
            // Each slot gets the full row height, so a shorter child is aligned within the row by
            // its placement.
            Arrange(*slot.Of->Item, slot.Of->Placement, QRect(left, top, slot.Width, line.Height));
            left += slot.Width + itemSpacing_;
        }
        top += line.Height + lineSpacing_;
    }
}

std::vector<WrapLayout::Line> WrapLayout::Lines(std::optional<int> width) const
{
    std::vector<Line> lines;
    int used = 0;
    for (const Child& child : Children()) {
        if (child.Item->isEmpty()) {
            continue;
        }
        const ChildDemand demand = Demand(*child.Item, child.Placement);
        // The minimum wins over the width: desired 150, minimum 120 and width 100 give a slot of
        // 120, which passes the edge.
        const int slotWidth = width ? std::max(std::min(demand.Desired.width(), *width), demand.Minimum.width())
                                    : demand.Desired.width();
        // With width 100, gap 10 and slots 40, 40 and 30, the third would reach 90 + 10 + 30 = 130
        // and begins a new row. A row's first child is not tested, so an overwide one still gets a
        // row.
        if (lines.empty() || (width && used + itemSpacing_ + slotWidth > *width)) {
            lines.emplace_back();
            // Cancels the gap added with the row's first child.
            used = -itemSpacing_;
        }
        Line& line = lines.back();
        line.Slots.push_back({&child, slotWidth});
        line.Height = std::max(line.Height, DesiredHeightAt(*child.Item, child.Placement, slotWidth));
        used += itemSpacing_ + slotWidth;
    }
    return lines;
}

QSize WrapLayout::Extent(const std::vector<Line>& lines) const
{
    int width = 0;
    // Starts one gap short, as gaps lie only between rows: heights 20 and 30 with gap 5 give -5 +
    // 25 + 35 = 55.
    int height = lines.empty() ? 0 : -lineSpacing_;
    for (const Line& line : lines) {
        int lineWidth = -itemSpacing_;
        for (const Slot& slot : line.Slots) {
            lineWidth += itemSpacing_ + slot.Width;
        }
        width = std::max(width, lineWidth);
        height += lineSpacing_ + line.Height;
    }
    return {width, height};
}

}
