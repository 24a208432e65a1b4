// The brightness slider beside the colour wheel ("Яркость"): a thin styled rail and a round knob,
// from 0 to 1.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"

#include <QBrush>
#include <QSlider>

#include <optional>
#include <string>

namespace Tamsel {

class UiContext;

// UI thread only; the context's style engine must outlive it. The keys are the slider's own: the
// arrows step by 0.01, Page Up and Page Down by 0.1, Home and End go to the ends. The knob is
// dragged; the rail beside it takes no clicks.
class PaletteSlider final : public QSlider, public IUiBound {
public:
    static constexpr double SmallChange = 0.01;
    static constexpr double LargeChange = 0.1;
    static constexpr int Height = 28;
    static constexpr int MinimumHeight = 24;
    static constexpr int KnobSide = 18;

    PaletteSlider(UiContext& context, const std::string& id, QWidget* parent = nullptr);

    UiBinding& Binding() override { return binding_; }

    // 0..1, held to a ten-thousandth.
    double Fraction() const;
    void SetFraction(double fraction);

    // The resolved colour of the part, disabled while the slider is not effectively enabled.
    QBrush Ink(const std::string& part) const;
    // Where the knob stands for the current value.
    QRectF KnobBox() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintRail(QPainter& painter) const;
    void PaintKnob(QPainter& painter) const;

    UiBinding binding_;
    // Set while the knob is dragged: the pointer's x and the value at the press.
    std::optional<double> dragStartX_;
    double dragStartFraction_ = 0;
};

}
