// The strip over the end of a scroll bar of the label canvas's workspace that continues its rulers.
#pragma once

#include "toolkit/rulers/RulerLayer.h"

#include <QPointer>

class QScrollArea;

namespace Tamsel {

// While shown it follows the viewer's content when that is the label canvas, and draws nothing
// otherwise.
class RulerExtension final : public RulerLayer {
public:
    RulerExtension(UiContext& context, QScrollArea& viewer, bool vertical, QWidget* parent = nullptr);

    bool Vertical() const noexcept { return vertical_; }
    // The canvas found when it was last shown; none while hidden.
    RulerCanvas* Canvas() const { return Listened(); }

protected:
    bool Drawable() const override;
    void Render(QPainter& painter) override;
    bool event(QEvent* event) override;

private:
    QPointer<QScrollArea> viewer_;
    bool vertical_;
};

}
