// Where a rotated text box sits inside the widget that shows it: the widget's rectangle round the
// rotated box, the map from the box into the widget and back, and the shape that takes the pointer.
#pragma once

#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QTransform>

namespace Tamsel {

// A box given unrotated in its parent's coordinates and turned about its centre. Box coordinates
// have (0, 0) at the unrotated box's top left.
class InlinePlacement {
public:
    // Room kept round the box on every side for what is drawn just outside it (an insertion mark).
    static constexpr double Margin = 4;

    InlinePlacement() = default;
    // Degrees clockwise on the screen, as the label's rotation.
    InlinePlacement(const QRectF& box, double degrees);

    const QRectF& Box() const noexcept { return box_; }
    double Degrees() const noexcept { return degrees_; }
    // The widget's geometry in the parent: whole pixels round the rotated box and its margin.
    const QRect& Geometry() const noexcept { return geometry_; }
    // Box coordinates to widget coordinates.
    const QTransform& BoxToWidget() const noexcept { return boxToWidget_; }
    QTransform WidgetToBox() const { return boxToWidget_.inverted(); }
    // The rotated box with its margin, in widget coordinates.
    QPolygonF Outline() const;
    // The outline in whole pixels, for the widget's mask.
    QRegion Shape() const;

private:
    QRectF box_;
    double degrees_ = 0;
    QRect geometry_;
    QTransform boxToWidget_;
};

}
