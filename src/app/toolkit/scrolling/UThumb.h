// The styled drag thumb of scroll tracks and side lanes: a rounded bar in the resolved colour of
// its state.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "toolkit/context/UiEvent.h"

#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <string>

namespace Tamsel {

class UiContext;

// A drag runs from a left press to its release, or until the pointer capture is lost; the thumb is
// pressed exactly meanwhile. The thumb does not move itself: its owner follows the drag events.
// UI thread only; the context must outlive it.
class UThumb final : public QWidget, public IUiBound {
    Q_OBJECT

public:
    UThumb(UiContext& context, const std::string& id, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~UThumb() override;

    UiBinding& Binding() override { return binding_; }

    Qt::Orientation Orientation() const noexcept { return orientation_; }
    bool Pressed() const noexcept { return pressed_; }
    // "disabled", else "pressed", else "hover", else "normal".
    std::string PaintState() const;
    // The bar inside the thumb's bounds: 6 across, 2 short of each end, never negative.
    QRectF BarRect() const;

    // The pointer's global position at the press.
    UiEvent<QPoint> DragStarted;
    // How far the pointer has moved, in global pixels, since the press.
    UiEvent<QPoint> DragDelta;
    UiEvent<> DragCompleted;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void EndDrag();

    UiContext& context_;
    Qt::Orientation orientation_;
    UiBinding binding_;
    bool pressed_ = false;
    QPoint pressedAt_;
};

}
