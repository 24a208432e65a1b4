// The layer over the label canvas's viewport that the canvas draws its rulers on.
#pragma once

#include "toolkit/rulers/RulerLayer.h"

#include <QPointer>

#include <memory>

class QAbstractScrollArea;

namespace Tamsel {

// Listens to the canvas while shown. Cover lays it over a scroll viewer's viewport, above the
// content, so that the rulers stay put while the content scrolls under them.
class ViewportRulers final : public RulerLayer {
public:
    ViewportRulers(UiContext& context, RulerCanvas& canvas, QWidget* parent = nullptr);

    // Becomes a child of the viewer, kept on its viewport's bounds.
    void Cover(QAbstractScrollArea& viewer);

protected:
    bool Drawable() const override;
    void Render(QPainter& painter) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RulerCanvas* canvas_;
    std::weak_ptr<const bool> canvasAlive_;
    QPointer<QWidget> viewport_;
};

}
