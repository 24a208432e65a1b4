/*
 * Watches the window's pointer events before its controls get them. At turns a point into the
 * edges it would resize, and both handlers rely on it: a move shows the matching cursor, and a
 * left press hands the same edges to StartResize. ShowCursor remembers which edges have a cursor
 * on show, so that the application-wide override is set and taken off in pairs.
 */
#include "toolkit/windows/frame/WindowResizeEdges.h"

#include "toolkit/input/RoutedInput.h"
#include "toolkit/windows/WindowPermissions.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace Tamsel {
namespace {

constexpr const char* EdgesName = "tamselResizeEdges";

// Expects at least one edge. Top left and bottom right share the falling diagonal; the other two
// corners take the rising one.
Qt::CursorShape CursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}

WindowResizeEdges::WindowResizeEdges(UiContext& context, QWidget& window)
    : QObject(&window)
    , StartResize([&window](Qt::Edges edges) {
        // The native window is looked up at the press, because it may not exist yet when this
        // object is made.
        return window.windowHandle() && window.windowHandle()->startSystemResize(edges);
    })
    , window_(window)
{
    setObjectName(QString::fromLatin1(EdgesName));
    RoutedInput::Add(context, window, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) { Pressed(event, routed.Handled); });
    RoutedInput::Add(context, window, RoutedKind::PointerMoved, RoutedPhase::Preview, [this](QEvent& event, RoutedEvent&) {
        const auto& move = static_cast<QMouseEvent&>(event);
        // While a button is held the cursor stays as it was, so a drag across an edge does not
        // change it.
        if (move.buttons() == Qt::NoButton) {
            ShowCursor(At(window_, window_.mapFromGlobal(move.globalPosition().toPoint())));
        }
    });
    window.installEventFilter(this);
}

// The override belongs to the application, not the window, and would stay on after the window is
// gone.
WindowResizeEdges::~WindowResizeEdges() { ShowCursor({}); }

WindowResizeEdges& WindowResizeEdges::Attach(UiContext& context, QWidget& window)
{
    if (auto* made = window.findChild<WindowResizeEdges*>(QString::fromLatin1(EdgesName), Qt::FindDirectChildrenOnly)) {
        return *made;
    }
    return *new WindowResizeEdges(context, window);
}

Qt::Edges WindowResizeEdges::At(const QWidget& window, QPoint point)
{
    const QRect box = window.rect();
    if (!WindowPermissions::Resizable(window) || window.isMaximized() || window.isFullScreen() || !box.contains(point)) {
        return {};
    }
    const int left = point.x() - box.left();
    const int right = box.right() - point.x();
    const int top = point.y() - box.top();
    const int bottom = box.bottom() - point.y();
    // In a 400 by 300 window the point (2, 8) passes as 2 is below 4, and gives top left since
    // both distances are below 12. The point (2, 100) gives left alone, and (8, 8) gives nothing.
    if (std::min({left, right, top, bottom}) >= Band) {
        return {};
    }
    Qt::Edges edges;
    // In a window narrower than two corner reaches both sides can be near; the closer one wins and
    // a tie goes to the left, so opposite edges are never set together.
    edges.setFlag(Qt::LeftEdge, left < CornerReach && left <= right);
    edges.setFlag(Qt::RightEdge, right < CornerReach && right < left);
    edges.setFlag(Qt::TopEdge, top < CornerReach && top <= bottom);
    edges.setFlag(Qt::BottomEdge, bottom < CornerReach && bottom < top);
    return edges;
}

void WindowResizeEdges::Pressed(QEvent& event, bool& handled)
{
    const auto& press = static_cast<QMouseEvent&>(event);
    if (press.button() != Qt::LeftButton) {
        return;
    }
    const Qt::Edges edges = At(window_, window_.mapFromGlobal(press.globalPosition().toPoint()));
    if (edges) {
        StartResize(edges);
        // The press is kept from the controls beneath whatever StartResize returns.
        handled = true;
    }
}

void WindowResizeEdges::ShowCursor(Qt::Edges edges)
{
    if (edges == cursorEdges_) {
        return;
    }
    // An override, since every control under the edge has a cursor of its own.
    if (cursorEdges_) {
        QGuiApplication::restoreOverrideCursor();
    }
    if (edges) {
        QGuiApplication::setOverrideCursor(CursorFor(edges));
    }
    cursorEdges_ = edges;
}

bool WindowResizeEdges::eventFilter(QObject* watched, QEvent* event)
{
    // Once the pointer has left or the window is hidden, no further move would come to take the
    // cursor off.
    if (watched == &window_ && (event->type() == QEvent::Leave || event->type() == QEvent::Hide)) {
        ShowCursor({});
    }
    return false;
}

}
