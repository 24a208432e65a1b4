// The ruler strip over a workspace scroll bar's end.
#include "toolkit/rulers/RulerExtension.h"

#include "toolkit/rulers/RulerCanvas.h"

#include <QEvent>
#include <QScrollArea>

namespace Tamsel {

// Draws the strip through the canvas the viewer held at the last Show. Hide ends the subscription,
// and Listened() turns null once the canvas is gone, so nothing is drawn then.
RulerExtension::RulerExtension(UiContext& context, QScrollArea& viewer, bool vertical, QWidget* parent)
    : RulerLayer(context, parent)
    , viewer_(&viewer)
    , vertical_(vertical)
{
}

bool RulerExtension::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // The cast gives null for content that is no RulerCanvas, and the strip then stays
        // unsubscribed.
        if (auto* canvas = viewer_ ? dynamic_cast<RulerCanvas*>(viewer_->widget()) : nullptr) {
            Listen(*canvas);
        }
    } else if (event->type() == QEvent::Hide) {
        StopListening();
    }
    return RulerLayer::event(event);
}

bool RulerExtension::Drawable() const { return Listened() != nullptr; }

void RulerExtension::Render(QPainter& painter)
{
    if (RulerCanvas* canvas = Listened()) {
        canvas->RenderRulerExtension(painter, vertical_, size());
    }
}

}
