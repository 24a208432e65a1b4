// The check mark's drawing: the outline on the half-pixel so that its 1-pixel pen stays sharp.
#include "sources/ChoiceMark.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/TokenWatch.h"

#include <QPainter>
#include <QPainterPath>

namespace Tamsel {
namespace {

// Draws a round or square check mark from theme tokens. The colours are looked up on each paint,
// so a change needs no more than update(): SetChecked calls it when the flag changes, and the
// TokenWatch callback calls it too.
QColor MarkToken(UiContext& context, const char* token)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, DesignKit::Theme(context))));
}

}

ChoiceMark::ChoiceMark(UiContext& context, bool round, bool checked)
    : context_(context)
    , round_(round)
    , checked_(checked)
{
    setFixedSize(Size, Size);
    // Mouse events go to the widget beneath, so a click does not change the flag here.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    new TokenWatch(context.Styles(), *this, [this] { update(); });
}

void ChoiceMark::SetChecked(bool checked)
{
    if (checked != checked_) {
        checked_ = checked;
        update();
    }
}

void ChoiceMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen outline(MarkToken(context_, checked_ ? "Fill" : "FieldLine"), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(outline);
    painter.setBrush(MarkToken(context_, checked_ ? "Fill" : "Field"));
    // With a 1-pixel pen the frame from 0.5 to 14.5 covers 0 to 15, the whole Size.
    const QRectF frame(0.5, 0.5, 14, 14);
    if (round_) {
        painter.drawEllipse(frame);
        if (checked_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            // Centred in the frame: 4.9 + 5.2 / 2 = 7.5, the same as 0.5 + 14 / 2.
            painter.drawEllipse(QRectF(4.9, 4.9, 5.2, 5.2));
        }
        return;
    }
    painter.drawRoundedRect(frame, 3, 3);
    if (checked_) {
        QPainterPath tick(QPointF(3.8, 7.6));
        tick.lineTo(6.3, 10.1);
        tick.lineTo(11.2, 4.9);
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
}

}
