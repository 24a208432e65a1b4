// Where a child sits inside the slot its layout gives it: margins around it and its alignment on
// each axis. Every layout of the toolkit measures and arranges its children through these helpers.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QLayoutItem;

namespace Tamsel {

enum class ChildAlignment { Stretch, Start, Centre, End };

struct ChildPlacement {
    // Left, top, right, bottom, outside the child and inside its slot.
    QMargins Margins = {};
    ChildAlignment Horizontal = ChildAlignment::Stretch;
    ChildAlignment Vertical = ChildAlignment::Stretch;
};

// The sizes a child asks of its slot, margins included. A hidden child asks for nothing.
struct ChildDemand {
    QSize Desired;
    QSize Minimum;
};

ChildDemand Demand(const QLayoutItem& item, const ChildPlacement& placement);

// The child's desired height, margins included, when its slot is the given width: its
// height-for-width where it has one, its desired height otherwise.
int DesiredHeightAt(const QLayoutItem& item, const ChildPlacement& placement, int slotWidth);

// Sets the child's geometry inside the slot: a stretched axis fills the slot (up to the child's
// maximum, then centred), any other takes the desired size (never below the minimum).
void Arrange(QLayoutItem& item, const ChildPlacement& placement, const QRect& slot);

}
