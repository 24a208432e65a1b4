// The line round a frameless window, kept above its content.
#include "toolkit/windows/frame/WindowEdge.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/elements/UiDescriptor.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <utility>
#include <vector>

namespace Tamsel {
namespace {

// Of finds the edge by this object name, so it must be set before anyone looks for it.
constexpr const char* EdgeName = "tamselWindowEdge";

}

WindowEdge::WindowEdge(QWidget& window, Colour colour)
    : QWidget(&window)
    , window_(window)
    , colour_(std::move(colour))
{
    setObjectName(QString::fromLatin1(EdgeName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt must not fill a background, as paintEvent draws nothing but the four lines.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    window.installEventFilter(this);
    Follow();
}

WindowEdge& WindowEdge::Attach(QWidget& window, Colour colour)
{
    // The colour passed in is dropped when an edge already exists. A new edge belongs to the
    // window through its parent.
    if (WindowEdge* edge = Of(window)) {
        return *edge;
    }
    return *new WindowEdge(window, std::move(colour));
}

WindowEdge& WindowEdge::Attach(UiContext& context, QWidget& window)
{
    // The descriptor is built once and copied into the function, but the style is resolved at each
    // paint, so a changed style shows at the next repaint. The context is held by reference.
    const UiDescriptor descriptor = Describe(UiContext::WindowId(window));
    return Attach(window, [&context, descriptor](bool active) {
        const PaintValue paint = context.Styles().Resolve(descriptor, "border", active ? "normal" : "inactive", "color").first;
        return UiDefaults::Brush(paint).color();
    });
}

WindowEdge* WindowEdge::Of(const QWidget& window)
{
    // Direct children only, so that an edge belonging to a window nested deeper is not taken for
    // this one's.
    return window.findChild<WindowEdge*>(QString::fromLatin1(EdgeName), Qt::FindDirectChildrenOnly);
}

UiDescriptor WindowEdge::Describe(const std::string& windowId)
{
    UiDescriptor descriptor = UiContext::Describe(windowId + ".window.edge", "Край окна", "panel", "windowEdge", std::nullopt);
    std::erase_if(descriptor.Parts, [](const PartContract& part) { return part.Id != "border"; });
    return descriptor;
}

bool WindowEdge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_) {
        return false;
    }
    switch (event->type()) {
    // A new child is stacked on top of its siblings, so the edge has to be raised again.
    case QEvent::ChildAdded:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::WindowStateChange:
        Follow();
        break;
    case QEvent::ActivationChange:
        // Activation changes only the colour, so a repaint is enough.
        update();
        break;
    default:
        break;
    }
    return false;
}

// Fits the edge to the window again after each event that can change its size, state or stacking.
// For an 800 by 600 window the mask cuts out the inner 798 by 598 pixels, which leaves a line one
// pixel wide.
void WindowEdge::Follow()
{
    const Qt::WindowStates states = window_.windowState();
    setVisible(!(states & (Qt::WindowMaximized | Qt::WindowFullScreen)));
    const QRect whole = window_.rect();
    setGeometry(whole);
    // Only the line is the widget's: the content beneath is painted as if it were not there.
    setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(1, 1, -1, -1))));
    raise();
}

void WindowEdge::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor colour = colour_(window_.isActiveWindow());
    const QRect whole = rect();
    painter.fillRect(QRect(whole.left(), whole.top(), whole.width(), 1), colour);
    // QRect's bottom() is the last row inside the rectangle, 599 for a height of 600, so this line
    // needs no offset; right() works the same way.
    painter.fillRect(QRect(whole.left(), whole.bottom(), whole.width(), 1), colour);
    painter.fillRect(QRect(whole.left(), whole.top(), 1, whole.height()), colour);
    painter.fillRect(QRect(whole.right(), whole.top(), 1, whole.height()), colour);
}

}
