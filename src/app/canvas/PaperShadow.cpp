// The soft shadow the label's paper casts on the canvas.
#include "canvas/PaperShadow.h"

#include "toolkit/kit/DropShadow.h"

namespace Tamsel::PaperShadow {

void Paint(QPainter& painter, const QPainterPath& paper, const QRectF& area, double ratio)
{
    // A close shadow a pixel down and a wide one around, both in the paper's blue-grey: radii 2 and
    // 7 pixels, alpha 23 and 31 of 255.
    const QColor close(0x1F, 0x4F, 0x72, 23);
    const QColor wide(0x1F, 0x4F, 0x72, 31);
    DropShadow {QPointF(0, ratio), 6 * ratio, close}.Paint(painter, paper, area);
    DropShadow {QPointF(0, 0), 21 * ratio, wide}.Paint(painter, paper, area);
}

}
