/*
 * Draws a button's small figures directly with painter primitives, from positions and brushes
 * handed in by the caller. Fill and Outline are the shared base: the switch is built from both,
 * while the check box, chevron and star set pens and shapes themselves. No function here saves or
 * restores the painter, so pen, brush or font stay changed on return and the next drawing must set
 * its own.
 */
#include "toolkit/buttons/ButtonGlyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace Tamsel::ButtonGlyphs {

namespace {

// The switch's track is 36 × 16; its knob 21 × 13, inset 1.5 from the track's top.
constexpr double TrackWidth = 36;
constexpr double TrackHeight = 16;
constexpr double KnobOff = 1.5;
// The knob is 21 wide, so 13.5 + 21 = 34.5 leaves the same 1.5 to the track's right end.
constexpr double KnobOn = 13.5;

}

void Fill(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(rect, radius, radius);
}

void Outline(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush, double thickness)
{
    painter.setPen(QPen(brush, thickness));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, radius, radius);
}

void CheckBox(QPainter& painter, const QRectF& box, double middle, const QBrush& fill, const QBrush& outline,
    CheckMark mark, const QColor& markColour)
{
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 3, 3);
    if (mark == CheckMark::None) {
        return;
    }
    // The offsets of both marks are fixed, not scaled with the box: 3 to 11 sits in the middle of
    // a box 14 wide.
    const double x = box.x();
    painter.setPen(QPen(markColour, 1.5));
    painter.setBrush(Qt::NoBrush);
    if (mark == CheckMark::Dash) {
        painter.drawLine(QPointF(x + 3, middle), QPointF(x + 11, middle));
        return;
    }
    const QPointF tick[] = {{x + 3, middle}, {x + 6, middle + 3}, {x + 11, middle - 3}};
    painter.drawPolyline(tick, 3);
}

void Switch(QPainter& painter, double height, const SwitchLook& look)
{
    const QRectF track(0, (height - TrackHeight) / 2, TrackWidth, TrackHeight);
    Fill(painter, track, 8, look.Track);
    Fill(painter, QRectF(look.On ? KnobOn : KnobOff, track.y() + 1.5, 21, 13), 6.5, Qt::white);
    if (look.FocusRing) {
        Outline(painter, track.adjusted(-2, -2, 2, 2), 10, *look.FocusRing);
    }
}

void Chevron(QPainter& painter, double width, double height, const QBrush& brush)
{
    const double e = width - 12;
    const double m = height / 2;
    painter.setPen(QPen(brush, 1));
    painter.drawLine(QPointF(e - 3, m - 2), QPointF(e, m + 1));
    painter.drawLine(QPointF(e, m + 1), QPointF(e + 3, m - 2));
}

void FavouriteStar(QPainter& painter, double width, double height, double iconSize)
{
    QFont font;
    // Three larger than the icon size but at least 15: 16 gives 19, while 10 gives 15.
    font.setPixelSize(static_cast<int>(std::lround(std::max(15.0, iconSize + 3))));
    const QString star = QStringLiteral("★");
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(star);
    const QPointF topLeft((width - textWidth) / 2, (height - metrics.height()) / 2);
    painter.setFont(font);
    painter.setPen(QColor(0xF2, 0xB7, 0x05));
    // drawText takes the baseline, so the ascent is added to the top-left corner.
    painter.drawText(topLeft + QPointF(0, metrics.ascent()), star);
}

}
