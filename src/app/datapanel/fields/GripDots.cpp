// The grip dots' device-pixel snapping and their drawing in the theme's muted text colour.
#include "datapanel/fields/GripDots.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/TokenWatch.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

// To the nearest whole number, halves to even (the default rounding mode).
double GripWhole(double value) { return std::nearbyint(value); }

}

GripDots::GripDots(UiContext& context) : context_(context)
{
    setFixedSize(Width, Height);
    // Mouse events pass through to the row underneath, so a press on the dots reaches the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    new TokenWatch(context.Styles(), *this, [this] { update(); });
}

// Positions are rounded in device pixels counted from the window's corner, then turned back into
// the control's units.
std::array<QRectF, 6> GripDots::Dots(QPointF origin, double scale)
{
    // Dot centres at (2.5 + 5 i, 2.5 + 4.5 j) units.
    const double diameter = std::max(GripWhole(2.4 * scale), 2.0);
    // Example at scale 1.5 and origin (0, 0): the diameter 3.6 becomes 4, left is 3.75 - 2 = 1.75,
    // so 2, and across is 7.5, so 8. The columns start at device pixels 2 and 10.
    const double left = GripWhole((origin.x() + 2.5) * scale - diameter / 2);
    const double top = GripWhole((origin.y() + 2.5) * scale - diameter / 2);
    // The steps are rounded once and then multiplied; rounding each dot by itself could make the
    // gaps uneven.
    const double across = GripWhole(5 * scale);
    const double down = GripWhole(4.5 * scale);
    std::array<QRectF, 6> dots;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 2; ++i) {
            const QPointF corner((left + i * across) / scale - origin.x(), (top + j * down) / scale - origin.y());
            dots[static_cast<std::size_t>(j * 2 + i)] = QRectF(corner, QSizeF(diameter / scale, diameter / scale));
        }
    }
    return dots;
}

void GripDots::paintEvent(QPaintEvent*)
{
    QWidget* owner = window();
    // A control that is its own window has no outer position, so it is drawn at scale 1 from
    // origin (0, 0).
    const bool inWindow = owner != nullptr && owner != this;
    const double scale = inWindow ? owner->devicePixelRatioF() : 1.0;
    const QPointF origin = inWindow ? QPointF(mapTo(owner, QPoint(0, 0))) : QPointF();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QString::fromStdString(DesignTokens::Hex("TextMuted", DesignKit::Theme(context_)))));
    for (const QRectF& dot : Dots(origin, scale)) {
        painter.drawEllipse(dot);
    }
}

}
