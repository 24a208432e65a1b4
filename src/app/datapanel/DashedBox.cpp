// The dashed box: its outline painted over the box in the theme's "FieldLine" colour.
#include "datapanel/DashedBox.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/TokenWatch.h"

#include <QPainter>
#include <QPen>

namespace Tamsel {

DashedBox::DashedBox(UiContext& context)
    : RoundedBox(CornerRadius)
    , context_(context)
{
    new TokenWatch(context.Styles(), *this, [this] { update(); });
}

QColor DashedBox::LineColour() const
{
    return QColor(QString::fromStdString(DesignTokens::Hex("FieldLine", DesignKit::Theme(context_))));
}

void DashedBox::paintEvent(QPaintEvent* event)
{
    RoundedBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(LineColour(), 1);
    // Dash lengths are in pen widths: 4 on, 3 off.
    pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen so the whole stroke stays inside the bounds.
    painter.drawRoundedRect(BoxRect().adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
}

}
