// The QR template dialog's code canvas.
#include "authoring/QrCodeCanvas.h"

#include <QPainter>

#include <algorithm>

namespace Tamsel {

QrCodeCanvas::QrCodeCanvas(int side)
{
    setFixedSize(side, side);
    // paintEvent fills the whole canvas white first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QrCodeCanvas::SetSymbol(const std::optional<BarcodeRecord>& symbol)
{
    rectangles_.clear();
    if (symbol) {
        const double larger = std::max(symbol->EngineWidth(), symbol->EngineHeight());
        // One scale serves both axes, so modules keep their proportions: 25 by 25 units on a
        // canvas of 200 give 8 per unit. A symbol without size gets 0 instead of a division by
        // zero.
        const double scale = larger > 0 ? width() / larger : 0;
        rectangles_.reserve(symbol->Rects()->size());
        for (const VectorRect& rect : *symbol->Rects()) {
            rectangles_.emplace_back(rect.X() * scale, rect.Y() * scale, rect.W() * scale, rect.H() * scale);
        }
    }
    update();
}

void QrCodeCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    for (const QRectF& module : rectangles_) {
        painter.fillRect(module, Qt::black);
    }
}

}
