// Where and how large an encoded barcode is drawn inside its element frame, in millimetres.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace Tamsel {

// Immutable. All fields are millimetres except the two scales (millimetres per vector unit).
class BarcodeMetrics {
public:
    struct Fields {
        // Width of one module (twice ScaleX).
        double Module = 0;
        double BarHeight = 0;
        // Height of the caption band under the bars, 0 without caption.
        double CaptionHeight = 0;
        double CaptionGap = 0;
        // The free distance the layout keeps in the frame; never negative.
        double Offset = 0;
        // Top left of the symbol from the top left of the frame.
        double OriginX = 0;
        double OriginY = 0;
        double ScaleX = 0;
        double ScaleY = 0;
        // EngineWidth x ScaleX.
        double Width = 0;
        // Height of the bar block, equal to BarHeight.
        double Height = 0;
    };

    explicit BarcodeMetrics(Fields fields) noexcept
        : fields_(fields)
    {
    }

    double Module() const noexcept { return fields_.Module; }
    double BarHeight() const noexcept { return fields_.BarHeight; }
    double CaptionHeight() const noexcept { return fields_.CaptionHeight; }
    double CaptionGap() const noexcept { return fields_.CaptionGap; }
    double Offset() const noexcept { return fields_.Offset; }
    double OriginX() const noexcept { return fields_.OriginX; }
    double OriginY() const noexcept { return fields_.OriginY; }
    double ScaleX() const noexcept { return fields_.ScaleX; }
    double ScaleY() const noexcept { return fields_.ScaleY; }
    double Width() const noexcept { return fields_.Width; }
    double Height() const noexcept { return fields_.Height; }

    // A copy with the fields that `change` sets on a copy of these fields.
    template <class Change>
    BarcodeMetrics With(Change&& change) const
    {
        Fields copy = fields_;
        std::forward<Change>(change)(copy);
        return BarcodeMetrics(copy);
    }

    // Field by field, NaN equal to NaN.
    friend bool operator==(const BarcodeMetrics& a, const BarcodeMetrics& b) noexcept;

    std::string ToString() const;

private:
    Fields fields_;
};

}

template <>
struct std::hash<Tamsel::BarcodeMetrics> {
    std::size_t operator()(const Tamsel::BarcodeMetrics& metrics) const noexcept;
};
