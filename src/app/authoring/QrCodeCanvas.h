// The code canvas of the QR template dialog: a symbol's dark modules as black rectangles on white,
// scaled so that the symbol's larger side fills the canvas.
#pragma once

#include "barcode/BarcodeRecord.h"

#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

namespace Tamsel {

class QrCodeCanvas final : public QWidget {
public:
    explicit QrCodeCanvas(int side);

    // Emptied, then one rectangle per filled rectangle of the symbol, if any.
    void SetSymbol(const std::optional<BarcodeRecord>& symbol);
    const std::vector<QRectF>& Rectangles() const noexcept { return rectangles_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRectF> rectangles_;
};

}
