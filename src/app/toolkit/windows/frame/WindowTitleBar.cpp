/*
 * Makes a control act as the title bar of a frameless window. Attach removes the native frame,
 * adds the drawn edge and then builds the bar, which adds the resize edges. A left press only
 * records its position in armedAt_; a later move that goes far enough starts the platform's move,
 * and a release clears the position. A double click switches between maximised and normal size
 * instead.
 */
#include "toolkit/windows/frame/WindowTitleBar.h"

#include "toolkit/input/RoutedInput.h"
#include "toolkit/windows/frame/WindowEdge.h"
#include "toolkit/windows/WindowPermissions.h"
#include "toolkit/windows/frame/WindowResizeEdges.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace Tamsel {
namespace {

void MakeFrameless(QWidget& window)
{
    // Returning early spares a window that is already frameless from being hidden and shown again.
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return;
    }
    // Changing the flags hides a shown window.
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::FramelessWindowHint);
    if (shown) {
        window.show();
    }
}

}

WindowTitleBar::WindowTitleBar(UiContext& context, QWidget& window, QWidget& control, int height)
    : QObject(&control)
    , StartMove([&window] { return window.windowHandle() && window.windowHandle()->startSystemMove(); })
    , window_(window)
    , height_(height)
    , edges_(WindowResizeEdges::Attach(context, window))
{
    RoutedInput::Add(context, control, RoutedKind::PointerPressed, RoutedPhase::Bubble,
        [this](QEvent& event, RoutedEvent& routed) { Pressed(event, routed.Handled); });
    RoutedInput::Add(context, control, RoutedKind::PointerMoved, RoutedPhase::Bubble,
        [this](QEvent& event, RoutedEvent&) { Moved(event); });
    // The release is heard even when another handler has taken it, or the bar would stay armed
    // after the button is up.
    RoutedInput::Add(context, control, RoutedKind::PointerReleased, RoutedPhase::Bubble,
        [this](QEvent&, RoutedEvent&) { armedAt_.reset(); }, HandledEvents::Heard);
}

WindowTitleBar& WindowTitleBar::Attach(UiContext& context, QWidget& window, QWidget& control, int height)
{
    MakeFrameless(window);
    WindowEdge::Attach(context, window);
    return *new WindowTitleBar(context, window, control, height);
}

void WindowTitleBar::Pressed(QEvent& event, bool& handled)
{
    const auto& press = static_cast<QMouseEvent&>(event);
    if (press.button() != Qt::LeftButton) {
        return;
    }
    if (event.type() == QEvent::MouseButtonDblClick) {
        // Disarmed first, so that a small movement after the double click does not drag the
        // window.
        armedAt_.reset();
        if (window_.isMaximized()) {
            window_.showNormal();
        } else if (WindowPermissions::CanMaximise(window_)) {
            window_.showMaximized();
        }
        return;
    }
    // The move waits for a drag: a press the platform took at once would swallow the release that
    // makes the next press a double click.
    armedAt_ = press.globalPosition();
    handled = true;
}

void WindowTitleBar::Moved(QEvent& event)
{
    const auto& move = static_cast<QMouseEvent&>(event);
    // A move without the left button means the press is over, even if its release never arrived
    // here.
    if (!armedAt_ || !move.buttons().testFlag(Qt::LeftButton)) {
        armedAt_.reset();
        return;
    }
    // The distance is the sum of both axes: with a drag distance of 10, a shift of 6 and 3 still
    // waits, while 6 and 4 starts the move.
    if ((move.globalPosition() - *armedAt_).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    // Cleared before the move starts, so one press starts at most one move even if the platform
    // keeps the release.
    armedAt_.reset();
    StartMove();
}

}
