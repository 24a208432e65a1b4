// Soft shadows under drawn cards, as the look's cards cast them.
#include "toolkit/controls/DropShadow.h"

#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tamsel {
namespace {

// One box blur of the alpha channel along rows (horizontal) or columns; three in a row come close
// to a Gaussian whose reach is three radii.
void BoxBlur(QImage& image, int radius, bool horizontal)
{
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    // The blur writes in place, while the sliding window still needs the values from before; hence
    // the copy.
    std::vector<int> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> uchar& {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            return image.scanLine(y)[x];
        };
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = pixel(i);
        }
        int sum = 0;
        // The first window is centred on pixel 0. Positions outside the line count as zero, so the
        // alpha fades towards the image's edges.
        for (int i = -radius; i <= radius; ++i) {
            sum += (i >= 0 && i < length) ? line[static_cast<std::size_t>(i)] : 0;
        }
        const int window = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            pixel(i) = static_cast<uchar>(sum / window);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            sum -= (leaving >= 0) ? line[static_cast<std::size_t>(leaving)] : 0;
            sum += (entering < length) ? line[static_cast<std::size_t>(entering)] : 0;
        }
    }
}

}

void DropShadow::Paint(QPainter& painter, const QRectF& shape, double cornerRadius) const
{
    // Leaves room for all three passes: a blur of 8 gives radius 3, reaching 9 pixels, and a
    // margin of 9.
    const int margin = static_cast<int>(std::ceil(Blur)) + 1;
    const QRectF area = shape.adjusted(-margin, -margin, margin, margin);
    // The extra pixel covers a fractional size that rounds down, such as 20.4 to 20.
    QImage mask(area.size().toSize() + QSize(1, 1), QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The block ends the painter before the blur writes to the pixels directly.
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(shape.translated(-area.topLeft()), cornerRadius, cornerRadius);
        maskPainter.fillPath(path, Qt::black);
    }
    // A blur below 1.5 rounds to radius 0 and leaves the shadow with a sharp edge.
    const int radius = std::max(0, static_cast<int>(std::lround(Blur / 3.0)));
    if (radius > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            BoxBlur(mask, radius, true);
            BoxBlur(mask, radius, false);
        }
    }
    QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Color);
    {
        QPainter tint(&shadow);
        // Keeps the filled colour but scales its alpha by the mask's, so a half-transparent colour
        // stays at most half opaque.
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(0, 0, mask);
    }
    painter.drawImage(area.topLeft() + Offset, shadow);
}

}
