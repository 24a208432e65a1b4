// The canvas's context requests: over a guide under the pointer the guide menu, anywhere else
// the object menu.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/placing/LabelGuides.h"

namespace Tamsel {

void TamselShell::CanvasContextMenu(QPointF point, ObjectMenuTarget target)
{
    // Taking a guide clears the element selection, so not while typed inspector values wait for
    // it; and the Menu key asks about the selection, never about a guide at its centre.
    if (target == ObjectMenuTarget::Pointed && canvas_->InteractionEnabled() && !typing_->Editor() && canvas_->SelectGuideAt(point)) {
        guides_->OpenContextMenu(point);
        return;
    }
    OpenCanvasObjectMenu(point, target);
}

}
