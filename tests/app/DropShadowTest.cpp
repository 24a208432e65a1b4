// Shadows of any shape: a rectangle's, computed along its sides, matches the general blur of its
// outline, and only the asked area is painted.
#include "toolkit/kit/DropShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Paints the shadow alone onto a transparent image; the shape is never drawn, so a pixel's alpha
// is the shadow's own strength there.
QImage Shadowed(const QPainterPath& shape, const QRectF& area)
{
    QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Tamsel::DropShadow {QPointF(0, 2), 12, QColor(0x1F, 0x4F, 0x72, 200)}.Paint(painter, shape, area);
    return image;
}

TEST(DropShadow, ARectangleMatchesTheGeneralBlurAndOnlyTheAreaIsPainted)
{
    QPainterPath rectangle;
    rectangle.addRect(30, 25, 50, 40);
    ASSERT_TRUE(Tamsel::DropShadow::IsRectangle(rectangle));
    // The same rectangle as a polygon goes the general way.
    QPainterPath polygon;
    polygon.moveTo(30, 25);
    polygon.lineTo(80, 25);
    polygon.lineTo(80, 65);
    // A point halfway along the bottom side leaves the outline as it was, yet the path is no
    // longer a plain rectangle to IsRectangle.
    polygon.lineTo(55, 65);
    polygon.lineTo(30, 65);
    polygon.closeSubpath();
    ASSERT_FALSE(Tamsel::DropShadow::IsRectangle(polygon));

    const QRectF everywhere(0, 0, 120, 100);
    const QImage fast = Shadowed(rectangle, everywhere);
    const QImage general = Shadowed(polygon, everywhere);
    int largest = 0;
    for (int y = 0; y < fast.height(); ++y) {
        for (int x = 0; x < fast.width(); ++x) {
            // Alpha is enough to compare, since both shadows have the same colour.
            largest = std::max(largest, std::abs(qAlpha(fast.pixel(x, y)) - qAlpha(general.pixel(x, y))));
        }
    }
    EXPECT_LE(largest, 2) << "the two ways differ only by rounding";
    EXPECT_GT(qAlpha(fast.pixel(55, 70)), 0) << "the shadow reaches below the shape, moved down";
    // Row 70 is 5 below the bottom side at 65 and row 20 is 5 above the top side at 25, so only
    // the downward offset of 2 can make them differ.
    EXPECT_GT(qAlpha(fast.pixel(55, 70)), qAlpha(fast.pixel(55, 20))) << "more below than above";
    EXPECT_EQ(qAlpha(fast.pixel(5, 5)), 0) << "beyond the blur's reach";

    const QImage part = Shadowed(rectangle, QRectF(0, 0, 60, 100));
    // Column 85 is 5 past the right side at 80 but outside the area, which ends at 60; column 25
    // is 5 left of the shape and inside it.
    EXPECT_EQ(qAlpha(part.pixel(85, 45)), 0) << "outside the asked area";
    EXPECT_EQ(part.pixel(25, 45), fast.pixel(25, 45)) << "inside it, the same pixels as a whole shadow";
}

}
