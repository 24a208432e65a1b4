// The ruler strip over a workspace scroll bar's end.
#include "toolkit/RulerExtension.h"

#include "toolkit/RulerCanvas.h"

#include <QEvent>
#include <QScrollArea>

namespace Tamsel {

RulerExtension::RulerExtension(UiContext& context, QScrollArea& viewer, bool vertical, QWidget* parent)
    : RulerLayer(context, parent)
    , viewer_(&viewer)
    , vertical_(vertical)
{
}

bool RulerExtension::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // Looked up at each show, since the scroll area can be given another widget meanwhile.
        // With no viewer or another kind of widget canvas_ stays null, and Drawable() and Render()
        // both treat that as nothing to draw.
        canvas_ = viewer_ ? dynamic_cast<RulerCanvas*>(viewer_->widget()) : nullptr;
        if (canvas_) {
            Listen(*canvas_);
        }
    } else if (event->type() == QEvent::Hide) {
        StopListening();
        // Dropped while hidden, so no pointer is kept to a canvas that may go.
        canvas_ = nullptr;
    }
    return RulerLayer::event(event);
}

bool RulerExtension::Drawable() const { return canvas_ != nullptr; }

void RulerExtension::Render(QPainter& painter)
{
    if (canvas_) {
        canvas_->RenderRulerExtension(painter, vertical_, size());
    }
}

}
