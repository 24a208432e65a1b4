// The stopwatch drawn in the variables' ink at the mark's size.
#include "datapanel/variables/VarMark.h"

#include "toolkit/kit/DesignKit.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace Tamsel {

QColor VarBack(UiContext& context)
{
    return QColor(DesignKit::Theme(context) == "Dark" ? QStringLiteral("#4A3A1C") : QStringLiteral("#FFF3DC"));
}

QColor VarInk(UiContext& context)
{
    return QColor(DesignKit::Theme(context) == "Dark" ? QStringLiteral("#F5CE85") : QStringLiteral("#8A5300"));
}

VarMark::VarMark(UiContext& context, int size) : context_(context), size_(size)
{
    setFixedSize(size, size);
    // Lets presses and drags on the mark reach the row beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VarMark::paintEvent(QPaintEvent*)
{
    // Everything scales with the side. At 14 the radius is 5.04 and the centre lies at 7.56, so
    // the circle's top, at 2.52, leaves room for the short line at 1.12.
    const double s = size_;
    const double r = 0.36 * s;
    const QPointF centre(0.5 * s, 0.54 * s);
    // At 14 the line is about 1.27 wide; at 11 it would be 1.0, so the minimum of 1.2 applies.
    QPen pen(VarInk(context_), std::max(1.2, s / 11), Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r, r);
    // The hands: one straight up, one to the lower right.
    painter.drawLine(centre, centre - QPointF(0, 0.6 * r));
    painter.drawLine(centre, centre + QPointF(0.45 * r, 0.3 * r));
    painter.drawLine(QPointF(0.5 * s - 0.4 * r, 0.08 * s), QPointF(0.5 * s + 0.4 * r, 0.08 * s));
}

}
