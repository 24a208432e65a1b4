/*
 * Works out where the popup stands and moves it there. Beside and KeptTop are plain arithmetic on
 * the rectangles passed in, while PlaceBeside and KeepOnScreen take the screen's available
 * geometry, call them and move the window. The first placement sets both coordinates from the
 * anchor; the later correction keeps x and changes the top alone.
 */
#include "authoring/ColorPopupPlacement.h"

#include "toolkit/windows/AdditionalWindows.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Tamsel::ColorPopupPlacement {
namespace {

constexpr int AnchorGap = 12;
constexpr int AboveAnchor = 40;

// Within [least, most - length], the least winning when the length does not fit.
int Held(int position, int length, int least, int most)
{
    return std::max(least, std::min(position, most - length));
}

// The outer size once the window has a frame; the client size before it is shown.
QSize OuterSize(const QWidget& window)
{
    const QSize frame = window.frameGeometry().size();
    return frame.isValid() && !frame.isEmpty() ? frame : window.size();
}

}

QPoint Beside(const QRect& anchor, const QSize& popup, const QRect& workArea)
{
    // The edges are x + width and y + height because QRect::right() and bottom() come out one
    // less.
    const int areaRight = workArea.x() + workArea.width();
    const int areaBottom = workArea.y() + workArea.height();
    // For an anchor at x 400 and a popup 460 wide this gives 400 - 12 - 460 = -72, so in an area
    // starting at 0 the popup goes to the anchor's right.
    int left = anchor.x() - AnchorGap - popup.width();
    if (left < workArea.x()) {
        left = anchor.x() + anchor.width() + AnchorGap;
    }
    const int top = anchor.y() - AboveAnchor;
    return {Held(left, popup.width(), workArea.x(), areaRight), Held(top, popup.height(), workArea.y(), areaBottom)};
}

int KeptTop(int top, int height, const QRect& workArea)
{
    const int areaBottom = workArea.y() + workArea.height();
    return top + height > areaBottom ? std::max(workArea.y(), areaBottom - height) : top;
}

void PlaceBeside(QWidget& window, const QWidget& anchor)
{
    const QScreen* screen = anchor.screen();
    if (!anchor.isVisible() || !screen) {
        return;
    }
    const QRect anchorArea(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    if (AdditionalWindows::Registration* registration = AdditionalWindows::Find(&window)) {
        registration->Positioned = true;
    }
    window.move(Beside(anchorArea, OuterSize(window), screen->availableGeometry()));
}

void KeepOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) {
        return;
    }
    const QRect frame(window.frameGeometry().topLeft(), OuterSize(window));
    const int top = KeptTop(frame.y(), frame.height(), screen->availableGeometry());
    if (top != frame.y()) {
        window.move(frame.x(), top);
    }
}

}
