// What the ruler layers need of the label canvas: its two repaint notices and its drawing of the
// rulers.
#pragma once

#include "toolkit/context/UiEvent.h"

#include <QSize>

#include <memory>

class QPainter;

namespace Tamsel {

// The label canvas implements it (it is the content of the workspace's scroll viewer). UI thread
// only.
class RulerCanvas {
public:
    virtual ~RulerCanvas() = default;

    // Expires with the canvas, for the layers that may outlive it.
    std::weak_ptr<const bool> Lifetime() const noexcept { return alive_; }

    // At the start of every drawn frame: the layers redraw at the next render pass.
    UiEvent<> RulerFrameChanged;
    // The viewport or the zoom changed: the layers redraw at once.
    UiEvent<> RulerFrameMoved;

    // The rulers of the visible viewport, in the viewport's coordinates; nothing while rulers are off.
    virtual void RenderViewportRulers(QPainter& painter) = 0;
    // The strip that continues a ruler over the end of a scroll bar; nothing while rulers are off.
    virtual void RenderRulerExtension(QPainter& painter, bool vertical, QSize size) = 0;

private:
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
