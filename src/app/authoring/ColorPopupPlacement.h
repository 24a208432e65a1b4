// Where the colour popup stands: beside the control whose colour it edits, and pulled back up when
// it grows past the bottom of the working area. Lengths are Qt's device-independent pixels of the
// screen's working area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Tamsel::ColorPopupPlacement {

// Left of the anchor with a gap, or right of it when the left side has no room; 40 above its top;
// then held inside the working area.
QPoint Beside(const QRect& anchor, const QSize& popup, const QRect& workArea);

// The top that ends a window of the height at the working area's bottom when it lies below it, but
// never above the working area's top; else the top unchanged.
int KeptTop(int top, int height, const QRect& workArea);

// Moves the window beside the anchor on the anchor's screen and marks it placed by code, so that it
// is not centred on its owner. Nothing when the anchor is not shown or its screen is unknown. A
// compositor that places windows itself (Wayland) may leave the window where it puts it.
void PlaceBeside(QWidget& window, const QWidget& anchor);

// Moves the window up so that its bottom stays on its screen's working area.
void KeepOnScreen(QWidget& window);

}
