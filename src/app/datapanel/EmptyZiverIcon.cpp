// The empty label's outline: a rounded frame with a header line, a column line and a short stroke.
#include "datapanel/EmptyZiverIcon.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/TokenWatch.h"

#include <QPainter>
#include <QPainterPath>

namespace Tamsel {
namespace {

// The side of the square the outline is drawn in, without the margins. The frame runs from 6 to 34
// in it, which leaves 6 units free on every side for the width of the pen.
constexpr int EmptyZiverSide = 40;

// Made once for every icon, in the 40-unit box of the picture.
const QPainterPath& ZiverOutline()
{
    // Built at the first paint and then shared, so the path must stay free of anything that
    // belongs to one icon, such as its colour or position.
    static const QPainterPath path = [] {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(6, 6, 28, 28), 3, 3);
        // Each moveTo starts a new subpath; without it the next line would be joined to the end of
        // the previous one.
        outline.moveTo(6, 14);
        outline.lineTo(34, 14);
        outline.moveTo(14, 14);
        outline.lineTo(14, 34);
        outline.moveTo(20, 24);
        outline.lineTo(28, 24);
        return outline;
    }();
    return path;
}

}

EmptyZiverIcon::EmptyZiverIcon(UiContext& context)
    : context_(context)
{
    const QMargins margin = DesignKit::EmptyIconMargin;
    setContentsMargins(margin);
    // A widget's contents margins are taken out of its own size, so they are added here to keep
    // the contents rectangle at exactly 40 × 40.
    setFixedSize(EmptyZiverSide + margin.left() + margin.right(), EmptyZiverSide + margin.top() + margin.bottom());
    // The colour is looked up again in every paint, so asking for a repaint is enough.
    new TokenWatch(context.Styles(), *this, [this] { update(); });
}

QSize EmptyZiverIcon::sizeHint() const { return size(); }

QColor EmptyZiverIcon::LineColour() const
{
    return QColor(QString::fromStdString(DesignTokens::Hex("TextMuted", DesignKit::Theme(context_))));
}

void EmptyZiverIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.75);
    QPen pen(LineColour(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Moves the origin past the margins, because the path's coordinates count from the corner of
    // the picture.
    painter.translate(contentsRect().topLeft());
    painter.drawPath(ZiverOutline());
}

}
