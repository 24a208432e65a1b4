/*
 * Shows hue as angle and saturation as distance from the centre, and turns pointer and key input
 * into proposed colours. Input goes through Select or straight to Publish, which asks the change
 * callback before storing anything; SetValue is the way in for a colour from outside and skips the
 * callback. The colour is kept as hue, saturation, brightness and alpha, and converted to RGB on
 * the way out. Painting draws a cached disc for the current brightness and puts the marker on top,
 * so moving the marker does not redraw the disc. Input handlers run their changes inside
 * ExceptionFence.
 */
#include "toolkit/colours/ProductColorWheel.h"

#include "localization/UiLanguage.h"
#include "toolkit/colours/ColorPeers.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/input/PointerCapture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Tamsel {

namespace {

constexpr double Turn = 2 * std::numbers::pi;
constexpr double HueStep = 1.0 / 360;
constexpr double SaturationStep = 0.01;
// Below this the cached image still shows the current brightness.
constexpr double BrightnessTolerance = 1e-5;
// Leaves 6 pixels on each side of the circle. At full saturation the marker reaches 4 pixels past
// the rim plus 1 for its white pen, so it still fits.
constexpr double CircleInset = 12;
constexpr double MarkerSide = 8;
const QColor Outline(0x80, 0x80, 0x80);
const QColor WheelFocusRing(0x1E, 0x90, 0xFF);

// Adding 1 first brings small negative fractions into 0..1, as fmod keeps the sign: -0.25 becomes
// 0.75, and 1 becomes 0. The argument must not be below -1.
double IntoTurn(double fraction)
{
    return std::fmod(fraction + 1, 1.0);
}

// The hue of a direction with y upwards: 0 to the right, growing counter-clockwise.
double HueOf(double dx, double dy)
{
    return IntoTurn(std::atan2(dy, dx) / Turn);
}

}

ProductColorWheel::ProductColorWheel(
    UiContext& context, ChangeCallback changed, const ColorFractions& initial, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , changed_(std::move(changed))
{
    ColorPeers::Install();
    setFixedHeight(Height);
    setMinimumWidth(MinimumWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromStdString(UiLanguage::Text("Цветовой круг")));
    SetValue(initial);
}

void ProductColorWheel::SetValue(const ColorFractions& color)
{
    const bool wellFormed = color.size() == 4 && std::all_of(color.begin(), color.end(), [](double channel) {
        return std::isfinite(channel) && channel >= 0 && channel <= 1;
    });
    if (!wellFormed) {
        throw std::out_of_range("value");
    }
    const double red = color[0];
    const double green = color[1];
    const double blue = color[2];
    const double largest = std::max({red, green, blue});
    const double difference = largest - std::min({red, green, blue});
    value_ = largest;
    // Black has no largest channel to divide by and counts as unsaturated.
    saturation_ = largest > 0 ? difference / largest : 0;
    alpha_ = color[3];
    if (difference > 0) {
        double sixths = 0;
        if (red == largest) {
            sixths = (green - blue) / difference;
        } else if (green == largest) {
            sixths = (blue - red) / difference + 2;
        } else {
            sixths = (red - green) / difference + 4;
        }
        // With red largest and blue above green the sixths are negative: 1, 0, 0.5 gives -0.5,
        // which wraps to a hue of about 0.917.
        hue_ = IntoTurn(sixths / 6);
    }
    update();
}

ColorFractions ProductColorWheel::Value() const
{
    return Rgb(hue_, saturation_, value_, alpha_);
}

// The inverse of SetValue's conversion. Hue 2.5 / 6, saturation 2/3 and value 0.6 fall in sector 2
// with f = 0.5, so p = 0.2 and t = 0.4, giving back 0.2, 0.6, 0.4.
ColorFractions ProductColorWheel::Rgb(double hue, double saturation, double value, double alpha)
{
    const double sixths = std::floor(hue * 6);
    // The second modulo keeps the sector in 0..5 for hues outside one turn: hue 1 lands in sector
    // 0, and -0.25 in sector 4, the same as 0.75.
    const int sector = ((static_cast<int>(sixths) % 6) + 6) % 6;
    const double f = hue * 6 - sixths;
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    switch (sector) {
    case 0:
        return {value, t, p, alpha};
    case 1:
        return {q, value, p, alpha};
    case 2:
        return {p, value, t, alpha};
    case 3:
        return {p, q, value, alpha};
    case 4:
        return {t, p, value, alpha};
    default:
        return {value, p, q, alpha};
    }
}

bool ProductColorWheel::Publish(double hue, double saturation, double value)
{
    if (!isEnabled()) {
        return false;
    }
    // Asked before the fields change, so during the call Value still answers the old colour, and a
    // refusal or an exception leaves nothing to undo.
    if (!changed_(Rgb(hue, saturation, value, alpha_))) {
        return false;
    }
    hue_ = hue;
    saturation_ = saturation;
    value_ = value;
    update();
    return true;
}

QRectF ProductColorWheel::Circle() const
{
    const double side = std::max(1.0, std::min(width(), height()) - CircleInset);
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

// The y difference is reversed because widget coordinates grow downwards. With a radius of 99, a
// point 49.5 straight above the centre gives hue 0.25 and saturation 0.5; the exact centre gives
// hue 0 and saturation 0.
bool ProductColorWheel::Select(QPointF point)
{
    const QRectF circle = Circle();
    const double dx = point.x() - circle.center().x();
    const double dy = circle.center().y() - point.y();
    const double saturation = std::min(1.0, std::hypot(dx, dy) / (circle.width() / 2));
    return Publish(HueOf(dx, dy), saturation, value_);
}

void ProductColorWheel::End()
{
    dragging_ = false;
    // End is also called when no drag is running, on hiding or disabling, so a capture held by
    // another widget must be left alone.
    if (PointerCapture::Captured() == this) {
        PointerCapture::Release();
    }
}

QSize ProductColorWheel::sizeHint() const
{
    return {Height, Height};
}

// The key is only the size and the brightness, since the disc holds every hue and saturation and
// is drawn opaque whatever the wheel's alpha.
const QImage& ProductColorWheel::Image(int n)
{
    if (!image_.isNull() && image_.width() == n && imageBrightness_
        && std::abs(*imageBrightness_ - value_) < BrightnessTolerance) {
        return image_;
    }
    // Dropped before the new image is allocated, so the two are not held together; a null image
    // also fails the reuse test above if drawing is cut short.
    image_ = QImage();
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    // 96 dpi.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const double half = n / 2.0;
    for (int i = 0; i < n; ++i) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(i));
        // A new QImage's pixels are uninitialised, and the loop below skips those outside the
        // disc, so the row has to be cleared first.
        std::fill(row, row + n, qRgba(0, 0, 0, 0));
        for (int j = 0; j < n; ++j) {
            // Distances are taken at pixel centres: for n = 4, the top left pixel lies at -1.5,
            // 1.5.
            const double dx = j + 0.5 - half;
            const double dy = half - i - 0.5;
            const double d = std::hypot(dx, dy);
            // A one-pixel soft rim.
            const double m = std::clamp(half - d + 0.5, 0.0, 1.0);
            if (m == 0) {
                continue;
            }
            const ColorFractions c = Rgb(HueOf(dx, dy), std::min(1.0, d / half), value_, 1);
            // The premultiplied format needs each channel already scaled by the coverage m;
            // unscaled colours would give a wrong rim.
            row[j] = qRgba(FractionByte(m * c[0]), FractionByte(m * c[1]), FractionByte(m * c[2]), FractionByte(m));
        }
    }
    image_ = image;
    // Records the brightness actually drawn, so a series of changes below the tolerance still adds
    // up to a redraw.
    imageBrightness_ = value_;
    return image_;
}

void ProductColorWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = Circle();
    // The device painted on: the window's backing store, or an image the wheel is rendered into.
    const double scaling = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    // One image pixel per device pixel: a circle of 198 at scaling 1.5 needs 297. Beyond
    // MaximumImageSide the image is stretched to fit the circle.
    const int n = static_cast<int>(
        std::clamp(std::ceil(scaling * circle.width()), 1.0, static_cast<double>(MaximumImageSide)));
    painter.drawImage(circle, Image(n));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Outline, 1));
    painter.drawEllipse(circle);

    const double angle = hue_ * Turn;
    const double radius = saturation_ * circle.width() / 2;
    // Undoes Select's mapping, including the reversed y, so the marker lands under the point that
    // was picked.
    const QPointF marker(circle.center().x() + std::cos(angle) * radius, circle.center().y() - std::sin(angle) * radius);
    const QRectF markerBox(marker.x() - MarkerSide / 2, marker.y() - MarkerSide / 2, MarkerSide, MarkerSide);
    // A thin black line over a wider white one keeps the marker visible on both light and dark
    // colours.
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(markerBox);
    painter.setPen(QPen(Qt::black, 0.7));
    painter.drawEllipse(markerBox);

    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        painter.setPen(QPen(WheelFocusRing, 1));
        painter.drawPath(ring);
    }
}

void ProductColorWheel::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    bool accepted = false;
    // If Select throws, the fence handles the failure and accepted stays false, so no drag begins,
    // just as when the callback refuses.
    ExceptionFence::Run(context_, this, [&] { accepted = Select(event->position()); });
    if (!accepted) {
        event->ignore();
        return;
    }
    dragging_ = true;
    PointerCapture::Capture(context_, *this, [this] { dragging_ = false; });
    event->accept();
}

void ProductColorWheel::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (event->buttons() & Qt::LeftButton) {
        ExceptionFence::Run(context_, this, [&] { Select(event->position()); });
        event->accept();
    } else {
        // The left button is already up without its release having reached the wheel: the drag
        // ends at the last accepted colour.
        End();
    }
}

void ProductColorWheel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release point is offered as well, and End follows even when that fails, because Run does
    // not let the exception through.
    ExceptionFence::Run(context_, this, [&] { Select(event->position()); });
    End();
    event->accept();
}

void ProductColorWheel::keyPressEvent(QKeyEvent* event)
{
    double hue = hue_;
    double saturation = saturation_;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!dragging_) {
            QWidget::keyPressEvent(event);
            return;
        }
        // Escape stops the drag but does not bring back the colour from before it.
        End();
        event->accept();
        return;
    case Qt::Key_Left:
        hue -= HueStep;
        break;
    case Qt::Key_Right:
        hue += HueStep;
        break;
    case Qt::Key_Up:
        saturation = std::min(1.0, saturation + SaturationStep);
        break;
    case Qt::Key_Down:
        saturation = std::max(0.0, saturation - SaturationStep);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The hue wraps while the saturation stops at its ends: Left from hue 0 goes to 359/360.
    ExceptionFence::Run(context_, this, [&] { Publish(IntoTurn(hue), saturation, value_); });
    event->accept();
}

void ProductColorWheel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ProductColorWheel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ProductColorWheel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        End();
    }
}

void ProductColorWheel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    End();
    // Drawn again at the next show, at the size and scaling of then.
    image_ = QImage();
    imageBrightness_.reset();
}

}
