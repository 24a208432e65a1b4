// Measuring and arranging one child inside its slot.
#include "toolkit/layouts/ChildPlacement.h"

#include <QLayoutItem>

#include <algorithm>

namespace Tamsel {
namespace {

// The child's size on one axis of a slot whose inner length is the given one.
int Extent(ChildAlignment alignment, int available, int desired, int minimum, int maximum)
{
    // The minimum beats both the available room and a smaller maximum; raising the upper bound to
    // it also keeps the range valid for std::clamp. Desired 80, available 50 and minimum 60 give
    // 50, then 60, which overflows the slot by 10.
    const int wanted = alignment == ChildAlignment::Stretch ? available : std::min(desired, available);
    return std::clamp(wanted, minimum, std::max(minimum, maximum));
}

// A child larger than its slot starts at the slot's start and overflows at its end.
int Offset(ChildAlignment alignment, int available, int extent)
{
    // In a length of 100 an extent of 60 starts at 0, 20 or 40 for Start, Centre and End. Stretch
    // has free room only when the child's maximum held it back, and is then centred.
    const int free = std::max(0, available - extent);
    switch (alignment) {
    case ChildAlignment::Start:
        return 0;
    case ChildAlignment::End:
        return free;
    case ChildAlignment::Stretch:
    case ChildAlignment::Centre:
        break;
    }
    return free / 2;
}

// Shared by DesiredHeightAt and Arrange, so that a height-for-width child is measured at the same
// width it is later given.
int InnerWidth(const QLayoutItem& item, const ChildPlacement& placement, int slotWidth)
{
    const int available = std::max(0, slotWidth - placement.Margins.left() - placement.Margins.right());
    return Extent(placement.Horizontal, available, item.sizeHint().width(), item.minimumSize().width(),
        item.maximumSize().width());
}

int InnerHeightAt(const QLayoutItem& item, int width)
{
    const int desired = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
    return std::max(desired, item.minimumSize().height());
}

}

ChildDemand Demand(const QLayoutItem& item, const ChildPlacement& placement)
{
    // Leaving before the margins are added keeps a hidden child from holding a gap open.
    if (item.isEmpty()) {
        return {};
    }
    const QSize around(placement.Margins.left() + placement.Margins.right(),
        placement.Margins.top() + placement.Margins.bottom());
    const QSize minimum = item.minimumSize();
    return {item.sizeHint().expandedTo(minimum) + around, minimum + around};
}

int DesiredHeightAt(const QLayoutItem& item, const ChildPlacement& placement, int slotWidth)
{
    if (item.isEmpty()) {
        return 0;
    }
    return InnerHeightAt(item, InnerWidth(item, placement, slotWidth)) + placement.Margins.top()
        + placement.Margins.bottom();
}

// The width is settled first because the desired height may depend on it. The height is then
// fitted to the slot like the width, so a child that wants 90 in an inner height of 70 gets 70
// unless its minimum is larger.
void Arrange(QLayoutItem& item, const ChildPlacement& placement, const QRect& slot)
{
    if (item.isEmpty()) {
        return;
    }
    const QRect inner = slot.marginsRemoved(placement.Margins);
    const int availableWidth = std::max(0, inner.width());
    const int availableHeight = std::max(0, inner.height());
    const int width = InnerWidth(item, placement, slot.width());
    const int height = Extent(placement.Vertical, availableHeight, InnerHeightAt(item, width),
        item.minimumSize().height(), item.maximumSize().height());
    item.setGeometry(QRect(inner.left() + Offset(placement.Horizontal, availableWidth, width),
        inner.top() + Offset(placement.Vertical, availableHeight, height), width, height));
}

}
