// The spinner figure drawn with the design tokens.
#include "toolkit/buttons/BusySpin.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiDispatcher.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <chrono>
#include <cmath>
#include <numbers>

namespace Tamsel {

namespace {

constexpr double ArcDegrees = 108.0;

QColor TokenColour(const char* token, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

// Because y grows downwards, rising degrees run clockwise from the right: 90 gives the point below
// the centre.
QPointF OnCircle(QPointF centre, double radius, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return centre + radius * QPointF(std::cos(radians), std::sin(radians));
}

}

double BusySpin::Angle(UiClock::TimePoint now)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The remainder of a negative count is negative in C++, so 1000 is added and the remainder
    // taken again: -250 becomes 750 and 270°, while 1250 becomes 250 and 90°.
    return static_cast<double>(((milliseconds % 1000) + 1000) % 1000) * 0.36;
}

void BusySpin::Draw(
    QPainter& painter, const InterfaceStyles& styles, QPointF centre, double radius, double thickness, bool onFill)
{
    const std::string& theme = styles.Theme();
    const double start = Angle(styles.Dispatcher().Clock().Now());
    // Hint, brush and pens are put back at the end, so the caller's painter settings survive the
    // call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    painter.setPen(QPen(TokenColour("Line", theme), thickness, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(centre, radius, radius);

    // Qt counts arc angles anticlockwise on the screen; the figure's angles run clockwise (y down).
    QPainterPath arc(OnCircle(centre, radius, start));
    // The path already stands where the arc begins, so arcTo adds no line joining the two; the
    // rectangle is the track's own bounds, which keeps the arc on it.
    arc.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -start, -ArcDegrees);
    painter.setPen(QPen(TokenColour(onFill ? "OnFill" : "Fill", theme), thickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arc);
    painter.restore();
}

}
