// The live sample of the barcode value editor: the encoded symbol on a card, or the error look
// when the typed value does not encode.
#pragma once

#include "barcode/BarcodeRecord.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

class BarcodeSample : public QWidget {
    Q_OBJECT

public:
    // The current theme name of the window's theme holder.
    using ThemeName = std::function<std::string()>;

    // The card's size in device-independent pixels, centred in the control.
    static constexpr double CardWidth = 180;
    static constexpr double CardHeight = 90;

    explicit BarcodeSample(ThemeName themeName, QWidget* parent = nullptr);

    // None when the typed value failed to encode.
    void SetRecord(std::optional<BarcodeRecord> record);
    const std::optional<BarcodeRecord>& Record() const noexcept { return record_; }

    // "Dark" when the theme name is exactly "Dark", otherwise "Light".
    std::string Mode() const;

    // The card in the control's coordinates.
    QRectF Card() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawSymbol(QPainter& painter, const BarcodeRecord& record) const;
    void DrawInvalid(QPainter& painter) const;

    ThemeName themeName_;
    std::optional<BarcodeRecord> record_;
};

}
