// The small figures a button draws besides its backing: the check box square and its mark, the
// on/off switch, the drop-down chevron, and the favourite star.
#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace Tamsel::ButtonGlyphs {

// What a check box shows inside its square.
enum class CheckMark { None, Tick, Dash };

// Solid pens with Qt's default caps and joins.
void Fill(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush);
void Outline(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush, double thickness = 1);

// The square at `box`; the mark runs across the middle row `middle` of the button.
void CheckBox(QPainter& painter, const QRectF& box, double middle, const QBrush& fill, const QBrush& outline,
    CheckMark mark, const QColor& markColour);

// The switch's track and knob in a button of height `height`, and the focus ring round the track.
struct SwitchLook {
    QBrush Track;
    bool On = false;
    std::optional<QBrush> FocusRing;
};
void Switch(QPainter& painter, double height, const SwitchLook& look);

// The down chevron 12 from the right end of a button of the given size.
void Chevron(QPainter& painter, double width, double height, const QBrush& brush);

// The gold star of a favourite, centred in the button.
void FavouriteStar(QPainter& painter, double width, double height, double iconSize);

}
