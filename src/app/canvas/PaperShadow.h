// The soft shadow the label's paper casts on the canvas, outside the paper only in effect: what it
// paints inside is covered by the paper afterwards.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace Tamsel::PaperShadow {

// `paper` and `area` in the painter's pixels, which are device pixels at `ratio` to the canvas's.
void Paint(QPainter& painter, const QPainterPath& paper, const QRectF& area, double ratio);

}
