// The hue-and-saturation wheel at one brightness: a press or drag picks the colour under the
// pointer, the arrow keys step the hue and the saturation.
#pragma once

#include "toolkit/colours/ColorFractions.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace Tamsel {

class UiContext;

// UI thread only; the context must outlive the wheel. Hue 0 points right and grows
// counter-clockwise; the saturation grows from the centre to the rim.
class ProductColorWheel final : public QWidget {
public:
    // Called with a proposed colour; answers whether the wheel may show it.
    using ChangeCallback = std::function<bool(const ColorFractions&)>;

    static constexpr int Height = 210;
    static constexpr int MinimumWidth = 100;
    static constexpr int MaximumImageSide = 1024;

    ProductColorWheel(UiContext& context, ChangeCallback changed, const ColorFractions& initial, QWidget* parent = nullptr);

    // Exactly four channels, each finite and within 0..1, else std::out_of_range naming "value".
    // A grey keeps the hue the wheel had. The change callback is not called.
    void SetValue(const ColorFractions& color);
    // The shown colour: Rgb of the wheel's hue, saturation, brightness and alpha.
    ColorFractions Value() const;
    double Hue() const noexcept { return hue_; }
    double Saturation() const noexcept { return saturation_; }
    double Brightness() const noexcept { return value_; }
    double Alpha() const noexcept { return alpha_; }

    static ColorFractions Rgb(double hue, double saturation, double value, double alpha);

    // Offers Rgb of the three with the current alpha to the change callback; stores and shows them
    // only when it accepts. Nothing while disabled.
    bool Publish(double hue, double saturation, double value);
    // The wheel's square: the smaller side less 12, at least 1, centred.
    QRectF Circle() const;
    // Publishes the hue and saturation under the point (saturation 1 outside the circle).
    bool Select(QPointF point);
    // Ends a drag, releasing the pointer when the wheel still holds it.
    void End();

    bool Dragging() const noexcept { return dragging_; }
    // The wheel image last drawn; null before the first paint and once the wheel is hidden.
    const QImage& CachedImage() const noexcept { return image_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The wheel drawn n pixels square at the current brightness, reused while neither changes.
    const QImage& Image(int n);

    UiContext& context_;
    ChangeCallback changed_;
    double hue_ = 0;
    double saturation_ = 0;
    double value_ = 1;
    double alpha_ = 1;
    QImage image_;
    std::optional<double> imageBrightness_;
    // From an accepted left press to End; the pointer capture's loss ends it too (the wheel hidden,
    // its window deactivated or closed, the focus gone).
    bool dragging_ = false;
};

}
