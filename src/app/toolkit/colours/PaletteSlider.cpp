/*
 * Draws a horizontal brightness slider and moves it by dragging, holding a fraction of 0 to 1 as
 * QSlider's integer value. That integer is the one stored position: Fraction and SetFraction
 * convert it, KnobBox turns it into geometry, and painting and the press test both read KnobBox,
 * so the knob is hit where it is drawn. A drag runs from press through moves to release, with
 * dragStartX_ telling whether one is in progress. Colours come from the style binding at each
 * paint.
 */
#include "toolkit/colours/PaletteSlider.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/UiContext.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

// The slider's whole range in its integer steps.
constexpr int Steps = 10'000;
// The rail stops short of the ends by half a knob, less a pixel.
constexpr double RailInset = 8;
constexpr double RailThickness = 4;
constexpr double RailRadius = 2;
constexpr double KnobDot = 16;
// The ring's 1-pixel pen reaches half a pixel beyond this diameter, so 17 paints out to 18,
// exactly KnobSide.
constexpr double KnobRing = 17;

UiDescriptor SliderDescriptor(const std::string& id)
{
    UiDescriptor descriptor = UiContext::Describe(id, "Яркость", "field", "paletteSlider", std::nullopt, true);
    // Only the three parts that the paint code resolves stay in the descriptor; a new part passed
    // to Ink has to be let through here too.
    std::erase_if(descriptor.Parts, [](const PartContract& part) {
        return part.Id != "backing" && part.Id != "icon" && part.Id != "focus";
    });
    return descriptor;
}

}

PaletteSlider::PaletteSlider(UiContext& context, const std::string& id, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , binding_(context.Styles(), this, SliderDescriptor(id), [this] { update(); })
{
    setRange(0, Steps);
    // SmallChange and LargeChange are fractions of the range: 0.01 becomes 100 steps and 0.1
    // becomes 1000.
    setSingleStep(static_cast<int>(SmallChange * Steps));
    setPageStep(static_cast<int>(LargeChange * Steps));
    setMinimumHeight(MinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QString::fromStdString(UiLanguage::Text("Яркость")));
}

double PaletteSlider::Fraction() const
{
    return static_cast<double>(value()) / Steps;
}

void PaletteSlider::SetFraction(double fraction)
{
    // Out-of-range fractions are held to the ends, and rounding picks the nearest step: 0.33337
    // gives 3333.7, stored as 3334.
    setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * Steps)));
}

QBrush PaletteSlider::Ink(const std::string& part) const
{
    const std::string state = isEnabled() ? "normal" : "disabled";
    return UiDefaults::Brush(binding_.Styles().Resolve(binding_.Descriptor(), part, state, "color").first);
}

// At width 218 and half brightness the travel is 200, so the box spans x 100 to 118. A widget
// narrower than the knob has no travel, and the box stays at x 0.
QRectF PaletteSlider::KnobBox() const
{
    // The track is the knob's height, centred, and spans the whole width.
    const double travel = std::max(0, width() - KnobSide);
    const double top = (height() - KnobSide) / 2.0;
    return {travel * Fraction(), top, static_cast<double>(KnobSide), static_cast<double>(KnobSide)};
}

QSize PaletteSlider::sizeHint() const
{
    return {QSlider::sizeHint().width(), Height};
}

QSize PaletteSlider::minimumSizeHint() const
{
    return {KnobSide, MinimumHeight};
}

void PaletteSlider::PaintRail(QPainter& painter) const
{
    const double top = std::max((height() - RailThickness) / 2, 0.0);
    // At width 218 the rail runs from 8 to 210. The dot covers 1 to 17 at the low end, so the
    // rail's end stays hidden beneath it.
    const QRectF rail(RailInset, top, std::max(0.0, width() - 2 * RailInset), RailThickness);
    QPainterPath path;
    path.addRoundedRect(rail, RailRadius, RailRadius);
    painter.fillPath(path, Ink("backing"));
}

void PaletteSlider::PaintKnob(QPainter& painter) const
{
    const QPointF centre = KnobBox().center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink("icon"));
    painter.drawEllipse(centre, KnobDot / 2, KnobDot / 2);
    if (hasFocus()) {
        // Resolved directly because Ink knows only the normal and disabled states.
        const PaintValue ring = binding_.Styles().Resolve(binding_.Descriptor(), "focus", "focus", "color").first;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(UiDefaults::Brush(ring), 1));
        painter.drawEllipse(centre, KnobRing / 2, KnobRing / 2);
    }
}

void PaletteSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintRail(painter);
    PaintKnob(painter);
}

void PaletteSlider::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so QSlider's own reaction to clicks on the groove never
    // starts; an ignored press goes on to the parent.
    if (event->button() != Qt::LeftButton || !KnobBox().contains(event->position())) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    dragStartX_ = event->position().x();
    dragStartFraction_ = Fraction();
    setSliderDown(true);
    event->accept();
}

void PaletteSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragStartX_) {
        event->ignore();
        return;
    }
    // The knob follows the pointer: its whole travel is the whole range.
    const double travel = std::max(1, width() - KnobSide);
    // Measured from the press, not from the previous move, so rounding does not add up. At width
    // 218, a press at 0.5 moved 50 pixels right gives 0.5 + 50 / 200 = 0.75.
    SetFraction(dragStartFraction_ + (event->position().x() - *dragStartX_) / travel);
    event->accept();
}

void PaletteSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragStartX_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragStartX_.reset();
    setSliderDown(false);
    event->accept();
}

void PaletteSlider::wheelEvent(QWheelEvent* event)
{
    // The panel around it scrolls; the brightness changes only on purpose.
    event->ignore();
}

void PaletteSlider::changeEvent(QEvent* event)
{
    QSlider::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled widget gets no mouse release, so the drag has to be ended here.
        if (!isEnabled() && dragStartX_) {
            dragStartX_.reset();
            setSliderDown(false);
        }
        update();
    }
}

}
