// The viewport ruler layer of the label canvas.
#include "toolkit/rulers/ViewportRulers.h"

#include "toolkit/rulers/RulerCanvas.h"

#include <QAbstractScrollArea>
#include <QEvent>

namespace Tamsel {

// Keeps a layer over a viewer's viewport and hands its painting to the canvas. Cover sets the
// geometry and filters the viewport's events to follow later moves and resizes, while Show and
// Hide start and end the subscription.
ViewportRulers::ViewportRulers(UiContext& context, RulerCanvas& canvas, QWidget* parent)
    : RulerLayer(context, parent)
    , canvas_(&canvas)
    , canvasAlive_(canvas.Lifetime())
{
}

void ViewportRulers::Cover(QAbstractScrollArea& viewer)
{
    if (viewport_) {
        viewport_->removeEventFilter(this);
    }
    viewport_ = viewer.viewport();
    // setParent hides the widget, so show() must follow; the Show event it causes is what
    // subscribes to the canvas.
    setParent(&viewer);
    viewport_->installEventFilter(this);
    setGeometry(viewport_->geometry());
    show();
    raise();
}

bool ViewportRulers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        setGeometry(viewport_->geometry());
        raise();
    }
    return false;
}

bool ViewportRulers::event(QEvent* event)
{
    // canvas_ is a raw pointer, so its lifetime token is checked before it is dereferenced.
    if (event->type() == QEvent::Show && !canvasAlive_.expired()) {
        Listen(*canvas_);
    } else if (event->type() == QEvent::Hide) {
        StopListening();
    }
    return RulerLayer::event(event);
}

bool ViewportRulers::Drawable() const { return isVisible() && Listened(); }

void ViewportRulers::Render(QPainter& painter)
{
    if (RulerCanvas* canvas = Listened()) {
        canvas->RenderViewportRulers(painter);
    }
}

}
