// A control painted over a known backdrop, so that what it draws (and what it leaves) can be read
// from the pixels, colours with alpha included.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QWidget>

#include <vector>

namespace BackdropPaint {

inline const QColor Backdrop(60, 60, 60);

// The control and its children, without its parents' background.
inline QImage Painted(QWidget& control)
{
    QImage image(control.size(), QImage::Format_ARGB32);
    image.fill(Backdrop);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The brush as it shows over the backdrop.
inline QColor OverBackdrop(const QBrush& brush)
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Backdrop);
    QPainter(&pixel).fillRect(0, 0, 1, 1, brush);
    return pixel.pixelColor(0, 0);
}

// The pixels that are not the backdrop.
inline std::vector<QPoint> Drawn(const QImage& image)
{
    std::vector<QPoint> drawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != Backdrop) {
                drawn.emplace_back(x, y);
            }
        }
    }
    return drawn;
}

}
