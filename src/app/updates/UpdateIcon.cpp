/*
 * Draws the indicator wholly from stored state: the setters and the enter and leave events record
 * a value and ask for a repaint, and paintEvent turns the values into layers. The back comes
 * first, then the disc, the glyph and the ring, each over the one before. A press changes nothing
 * here; it is handed to the Pressed callback.
 */
#include "updates/UpdateIcon.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/TokenWatch.h"
#include "updates/UpdateColours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

// The glyphs are drawn in a 24-unit space whose centre lands on the control's centre.
QPointF UpdateGlyphPoint(double x, double y) { return {4 + x * 5 / 6, 4 + y * 5 / 6}; }

}

UpdateIcon::UpdateIcon(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    // Colours are looked up while painting and none is cached, so a plain repaint is enough when
    // the theme changes.
    new TokenWatch(context.Styles(), *this, [this] { update(); });
    setFixedSize(Side, Side);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // An explicit hide keeps the indicator hidden when its parent window is shown; someone has to
    // show it by name.
    hide();
}

void UpdateIcon::SetWarning(bool warning)
{
    warning_ = warning;
    update();
}

void UpdateIcon::SetPopoverOpen(bool open)
{
    popoverOpen_ = open;
    update();
}

void UpdateIcon::SetProgress(bool shown, double fraction)
{
    progressShown_ = shown;
    // Clamping alone would let a NaN through, so anything not finite counts as 0: 1.7 becomes 1,
    // but infinity becomes 0.
    fraction_ = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    update();
}

void UpdateIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor soft = UpdateColours::Soft(context_);
    if (hovered_ || popoverOpen_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(warning_ ? UpdateColours::Token(context_, "WarnBack") : soft);
        painter.drawRoundedRect(QRectF(0, 0, Side, Side), 6, 6);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(UpdateColours::Token(context_, warning_ ? "WarnIcon" : "OkIcon"));
    // The disc spans 6.5 to 21.5, so its centre is 14, the middle of the 28 wide control.
    painter.drawEllipse(QRectF(6.5, 6.5, 15, 15));

    QPen glyph(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(glyph);
    painter.setBrush(Qt::NoBrush);
    if (warning_) {
        painter.drawLine(UpdateGlyphPoint(12, 7.5), UpdateGlyphPoint(12, 13));
        // The dot of the exclamation mark is a line under 0.1 long; the pen's round caps swell it
        // to a dot 1.6 across.
        painter.drawLine(UpdateGlyphPoint(12, 16.4), UpdateGlyphPoint(12, 16.5));
    } else {
        painter.drawLine(UpdateGlyphPoint(12, 7.5), UpdateGlyphPoint(12, 15.5));
        const QPointF head[] = {UpdateGlyphPoint(8.5, 12.5), UpdateGlyphPoint(12, 16), UpdateGlyphPoint(15.5, 12.5)};
        painter.drawPolyline(head, 3);
    }

    if (progressShown_) {
        // With a pen 2 wide the ring covers 0.5 to 27.5 and is not cut off at the edges.
        const QRectF ring(1.5, 1.5, 25, 25);
        painter.setPen(QPen(soft, 2, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        painter.drawEllipse(ring);
        if (fraction_ > 0) {
            // From the top, clockwise; never a whole turn, which would draw nothing.
            QPainterPath arc;
            arc.arcMoveTo(ring, 90);
            // A negative sweep runs clockwise: 0.25 gives about -90 degrees and ends at three
            // o'clock, while 1 gives -359.964.
            arc.arcTo(ring, 90, -360 * fraction_ * 0.9999);
            painter.setPen(QPen(UpdateColours::Token(context_, "OkIcon"), 2, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
            painter.drawPath(arc);
        }
    }
}

void UpdateIcon::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void UpdateIcon::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void UpdateIcon::hideEvent(QHideEvent* event)
{
    hovered_ = false;
    QWidget::hideEvent(event);
}

void UpdateIcon::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // Calling an empty std::function would throw, so a press with no callback set is just
    // consumed.
    if (Pressed) {
        Pressed();
    }
}

}
