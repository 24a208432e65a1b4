// Soft shadows under drawn cards and papers, as the look casts them.
#include "toolkit/kit/DropShadow.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Tamsel {
namespace {

    // One box blur of a line of coverage values; three in a row come close to a Gaussian whose
    // reach is three radii. `scratch` holds the line's values before the pass.
    void BoxBlurLine(float* values, std::size_t length, int radius, std::vector<float>& scratch)
    {
        // The pass overwrites the line while the running sum still needs the old values, hence the
        // copy.
        scratch.assign(values, values + length);
        // Positions outside the line count as zero, so the coverage fades out at the ends.
        const auto at = [&](long i) { return i >= 0 && i < static_cast<long>(length) ? scratch[i] : 0.0f; };
        float sum = 0;
        // The sum starts as the window around position 0, half of which lies before the line.
        for (long i = -radius; i <= radius; ++i) {
            sum += at(i);
        }
        const float window = static_cast<float>(2 * radius + 1);
        for (long i = 0; i < static_cast<long>(length); ++i) {
            values[i] = sum / window;
            sum += at(i + radius + 1) - at(i - radius);
        }
    }

    void BlurLine(std::vector<float>& values, int radius)
    {
        std::vector<float> scratch;
        for (int pass = 0; pass < 3 && radius > 0; ++pass) {
            BoxBlurLine(values.data(), values.size(), radius, scratch);
        }
    }

    // Three box blurs down the columns of a row-major grid, all columns at once, row by row.
    void BlurColumns(std::vector<float>& grid, int width, int height, int radius)
    {
        if (radius <= 0) {
            return;
        }
        std::vector<float> before;
        std::vector<float> sums(static_cast<std::size_t>(width));
        const float window = static_cast<float>(2 * radius + 1);
        for (int pass = 0; pass < 3; ++pass) {
            // Each pass reads from this copy, as the rows of the grid are overwritten on the way
            // down.
            before = grid;
            std::fill(sums.begin(), sums.end(), 0.0f);
            const auto row = [&](int y) { return before.data() + static_cast<std::ptrdiff_t>(y) * width; };
            // There is one running sum per column, starting with the rows 0 to radius. Rows above
            // the grid count as zero, and the limit keeps a radius larger than the grid from
            // reading past its end.
            for (int y = 0; y <= std::min(radius, height - 1); ++y) {
                const float* source = row(y);
                for (int x = 0; x < width; ++x) {
                    sums[x] += source[x];
                }
            }
            for (int y = 0; y < height; ++y) {
                float* target = grid.data() + static_cast<std::ptrdiff_t>(y) * width;
                for (int x = 0; x < width; ++x) {
                    // Divides by the full window even near the edges, which matches the zeros
                    // BoxBlurLine takes outside its line.
                    target[x] = sums[x] / window;
                }
                if (y + radius + 1 < height) {
                    const float* entering = row(y + radius + 1);
                    for (int x = 0; x < width; ++x) {
                        sums[x] += entering[x];
                    }
                }
                // Nothing leaves until the window's upper end has reached row 0: with radius 2 the
                // first row is subtracted after y = 2.
                if (y - radius >= 0) {
                    const float* leaving = row(y - radius);
                    for (int x = 0; x < width; ++x) {
                        sums[x] -= leaving[x];
                    }
                }
            }
        }
    }

    // Coverage of the pixels [origin + i, origin + i + 1) by the interval [from, to).
    std::vector<float> IntervalCoverage(int origin, int length, double from, double to)
    {
        std::vector<float> coverage(static_cast<std::size_t>(std::max(0, length)));
        for (int i = 0; i < length; ++i) {
            const double left = origin + i;
            // The overlap of pixel and interval, negative where they do not meet and so clamped to
            // 0. From 0.25 to 2.5 with origin 0, the pixels get 0.75, 1, 0.5 and then 0.
            coverage[i] = static_cast<float>(std::clamp(std::min(to, left + 1) - std::max(from, left), 0.0, 1.0));
        }
        return coverage;
    }

    // The shadow's colour over a grid of coverage values.
    QImage Tinted(const std::vector<float>& coverage, int width, int height, const QColor& color)
    {
        QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
        // Scaling all four premultiplied channels by the same coverage keeps them premultiplied,
        // as the image format requires. An alpha of 36 at coverage 0.5 gives 18.
        const QRgb premultiplied = qPremultiply(color.rgba());
        const float red = static_cast<float>(qRed(premultiplied));
        const float green = static_cast<float>(qGreen(premultiplied));
        const float blue = static_cast<float>(qBlue(premultiplied));
        const float alpha = static_cast<float>(qAlpha(premultiplied));
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
            const float* values = coverage.data() + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                // The running float sums can stray slightly below 0 or above 1, which would spoil
                // the packed channels.
                const float c = std::clamp(values[x], 0.0f, 1.0f);
                line[x] = qRgba(static_cast<int>(red * c + 0.5f), static_cast<int>(green * c + 0.5f),
                    static_cast<int>(blue * c + 0.5f), static_cast<int>(alpha * c + 0.5f));
            }
        }
        return shadow;
    }

}

// Builds the path of the bounding rectangle and compares the two. The fill rule is copied because
// the comparison includes it. A rectangle started from another corner does not match; it then
// takes the slower way through the mask.
bool DropShadow::IsRectangle(const QPainterPath& shape)
{
    QPainterPath rectangle;
    rectangle.setFillRule(shape.fillRule());
    rectangle.addRect(shape.boundingRect());
    return shape == rectangle;
}

void DropShadow::Paint(QPainter& painter, const QRectF& shape, double cornerRadius) const
{
    QPainterPath path;
    if (cornerRadius > 0) {
        path.addRoundedRect(shape, cornerRadius, cornerRadius);
    } else {
        path.addRect(shape);
    }
    // Wide enough for the three blur passes: a blur of 18 gives 19, and the passes of radius 6
    // reach 18. The shape is passed on unmoved, since the other overload applies the offset
    // itself.
    const double margin = std::ceil(Blur) + 1;
    Paint(painter, path, path.boundingRect().translated(Offset).adjusted(-margin, -margin, margin, margin));
}

void DropShadow::Paint(QPainter& painter, const QPainterPath& shape, const QRectF& area) const
{
    // Each of the three passes takes a third of the blur: 18 gives a radius of 6 and a reach of
    // 19, and 2 gives 1 and 4. The extra pixel in the reach leaves room for partly covered edges.
    const int radius = std::max(0, static_cast<int>(std::lround(Blur / 3.0)));
    const int reach = 3 * radius + 1;
    // Where the shadow is painted: within the area and the shape's reach, in whole pixels.
    const QRect painted = area.intersected(shape.boundingRect().translated(Offset).adjusted(-reach, -reach, reach, reach))
                              .toAlignedRect();
    if (painted.isEmpty()) {
        return;
    }
    // The shape's coverage is taken over the painted part moved back by the offset, and the blur's
    // reach around it, so the blur sees what lies just outside.
    const QPointF shift = Offset;
    // With a reach of 19, a painted part of 100 by 50 needs a grid of 138 by 88. The grid is in
    // the painter's coordinates; the shape is moved by the offset in both branches below.
    const QRect source = painted.adjusted(-reach, -reach, reach, reach);
    const int width = source.width();
    const int height = source.height();
    std::vector<float> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (IsRectangle(shape)) {
        // A rectangle's blurred coverage is the product of its blurred sides.
        const QRectF box = shape.boundingRect().translated(shift);
        // A QRectF's right and bottom are its left plus width and top plus height, so they serve
        // directly as the open ends of the intervals.
        std::vector<float> across = IntervalCoverage(source.left(), width, box.left(), box.right());
        std::vector<float> down = IntervalCoverage(source.top(), height, box.top(), box.bottom());
        BlurLine(across, radius);
        BlurLine(down, radius);
        for (int y = 0; y < height; ++y) {
            float* line = coverage.data() + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                // Two blurred lines replace a mask and a blur of the whole grid.
                line[x] = across[x] * down[y];
            }
        }
    } else {
        QImage mask(width, height, QImage::Format_Alpha8);
        // A new QImage holds undefined pixels, and the path is drawn over them.
        mask.fill(0);
        {
            // The inner block ends the painter before the mask's pixels are read.
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            // Moves the shape by the shadow's offset and puts the grid's top left corner at the
            // mask's pixel (0, 0).
            maskPainter.translate(shift - QPointF(source.topLeft()));
            maskPainter.fillPath(shape, Qt::black);
        }
        std::vector<float> line;
        for (int y = 0; y < height; ++y) {
            // Rows are fetched singly because QImage pads them to four bytes, so they need not
            // follow each other at the mask's width.
            const uchar* bits = mask.constScanLine(y);
            line.assign(static_cast<std::size_t>(width), 0.0f);
            for (int x = 0; x < width; ++x) {
                line[x] = bits[x] / 255.0f;
            }
            BlurLine(line, radius);
            std::copy(line.begin(), line.end(), coverage.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        // Runs after the loop, since it works on the rows already blurred across.
        BlurColumns(coverage, width, height, radius);
    }
    // Only the painted part leaves the grid.
    std::vector<float> shown(static_cast<std::size_t>(painted.width()) * static_cast<std::size_t>(painted.height()));
    for (int y = 0; y < painted.height(); ++y) {
        // Skips the surrounding reach: the painted part's first pixel is the grid's pixel (reach,
        // reach).
        const float* from = coverage.data() + static_cast<std::ptrdiff_t>(y + reach) * width + reach;
        std::copy(from, from + painted.width(), shown.begin() + static_cast<std::ptrdiff_t>(y) * painted.width());
    }
    painter.drawImage(painted.topLeft(), Tinted(shown, painted.width(), painted.height(), Color));
}

}
