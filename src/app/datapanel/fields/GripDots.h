// The six dots at the left of a draggable row of the data panel, snapped to whole device pixels so
// that they stay round and evenly spaced at every render scaling.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>

namespace Tamsel {

class UiContext;

// UI thread only; the context outlives the control.
class GripDots final : public QWidget {
public:
    static constexpr int Width = 10;
    static constexpr int Height = 14;

    explicit GripDots(UiContext& context);

    // The dots of a control at `origin` in its window drawn at `scale` device pixels a unit, in the
    // control's units: 2 columns of 3, each at least 2 device pixels across.
    static std::array<QRectF, 6> Dots(QPointF origin, double scale);

    QSize sizeHint() const override { return {Width, Height}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
};

}
