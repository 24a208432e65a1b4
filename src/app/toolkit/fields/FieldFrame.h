// The drawn frame of a text field: its backing, its border with a thickness per edge, and a radius per corner.
#pragma once

#include <QBrush>
#include <QMarginsF>
#include <QPainter>
#include <QRectF>

namespace Tamsel {

struct CornerRadii {
    double TopLeft = 0;
    double TopRight = 0;
    double BottomRight = 0;
    double BottomLeft = 0;

    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

// How the frame meets what is around it.
enum class FrameJoin {
    // Rounded on every corner, every edge drawn.
    Alone,
    // Another control continues the field to the right: no right edge, square right corners.
    JoinedRight,
    // Inside another control's frame: no border, only the left corners rounded.
    Contained,
};

struct FieldFrame {
    QBrush Background;
    QBrush Border;
    QMarginsF Thickness;
    CornerRadii Radii;

    // The frame of a field whose border is `thickness` on every edge, joined as told.
    static FieldFrame Joined(QBrush background, QBrush border, double thickness, FrameJoin join);

    // The backing inside the border, then the border ring, antialiased.
    void Paint(QPainter& painter, const QRectF& box) const;
    // Inside the border: where the field's content goes.
    QRectF Inside(const QRectF& box) const;
};

}
