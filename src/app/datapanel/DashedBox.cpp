// The dashed box: its child inside margin and padding, the outline painted around the padding in
// the theme's "FieldLine" colour.
#include "datapanel/DashedBox.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/TokenWatch.h"

#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

namespace Tamsel {

DashedBox::DashedBox(UiContext& context)
    : context_(context)
    , layout_(new QVBoxLayout(this))
{
    layout_->setSpacing(0);
    SyncMargins();
    new TokenWatch(context.Styles(), *this, [this] { update(); });
}

void DashedBox::SetMargin(QMargins margin)
{
    margin_ = margin;
    SyncMargins();
    update();
}

void DashedBox::SetPadding(QMargins padding)
{
    padding_ = padding;
    SyncMargins();
}

void DashedBox::SyncMargins() { layout_->setContentsMargins(margin_ + padding_); }

void DashedBox::SetChild(QWidget* child)
{
    delete child_.data();
    child_ = child;
    if (child != nullptr) {
        layout_->addWidget(child);
    }
}

QColor DashedBox::LineColour() const
{
    return QColor(QString::fromStdString(DesignTokens::Hex("FieldLine", DesignKit::Theme(context_))));
}

void DashedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(LineColour(), 1);
    // Dash lengths are in pen widths: 4 on, 3 off.
    pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen so the whole stroke stays inside the box.
    const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(margin_));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
}

}
