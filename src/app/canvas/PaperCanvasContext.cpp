// Context menus asked for over the canvas: the right button gives its point, the Menu key the
// selection's centre, since a key press has no pointer position to open at.
#include "canvas/PaperCanvas.h"

#include "editor/StageEditor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QRectF>

#include <algorithm>
#include <optional>

namespace Tamsel {

QPointF PaperCanvas::KeyboardContextPoint() const
{
    const QRectF view(viewportOrigin_, viewportSize_);
    std::optional<QRectF> bounds;
    for (const Json& element : engine_.Selection()) {
        for (const QPointF corner : ElementHandles(element, true)) {
            // Spanned by hand: QRectF::united drops the empty rectangle of a lone corner.
            bounds = bounds ? QRectF(QPointF(std::min(bounds->left(), corner.x()), std::min(bounds->top(), corner.y())),
                                  QPointF(std::max(bounds->right(), corner.x()), std::max(bounds->bottom(), corner.y())))
                            : QRectF(corner, corner);
        }
    }
    const QPointF centre = bounds ? bounds->center() : view.center();
    // A selection scrolled out of sight would put the menu beyond the view.
    return {std::clamp(centre.x(), view.left(), view.right()), std::clamp(centre.y(), view.top(), view.bottom())};
}

void PaperCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    if (ContextRequested.Count() == 0) {
        event->ignore();
        return;
    }
    event->accept();
    const bool pointer = event->reason() == QContextMenuEvent::Mouse;
    ContextRequested.Raise({pointer ? QPointF(event->pos()) : KeyboardContextPoint(), pointer});
}

void PaperCanvas::keyPressEvent(QKeyEvent* event)
{
    // Where the platform sends no context request for the Menu key (the offscreen one) the key
    // itself asks; where it does, the menu that request opened takes the key.
    if (event->key() != Qt::Key_Menu || event->isAutoRepeat() || ContextRequested.Count() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    ContextRequested.Raise({KeyboardContextPoint(), false});
}

}
