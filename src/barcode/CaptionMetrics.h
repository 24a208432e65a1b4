// The measured caption of a barcode: font size and the band it takes under the bars.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Orvane::Barcode {

// A small value, copied freely.
class CaptionMetrics {
public:
    // `fontSize` in points; `heightMM` the caption band, `gapMM` the gap between bars and caption.
    constexpr CaptionMetrics(double fontSize, double heightMM, double gapMM) noexcept
        : fontSize_(fontSize)
        , heightMM_(heightMM)
        , gapMM_(gapMM)
    {
    }

    constexpr double FontSize() const noexcept { return fontSize_; }
    constexpr double HeightMM() const noexcept { return heightMM_; }
    constexpr double GapMM() const noexcept { return gapMM_; }

    // Field by field, NaN equal to NaN.
    friend bool operator==(const CaptionMetrics& a, const CaptionMetrics& b) noexcept;

    std::string ToString() const;

private:
    double fontSize_;
    double heightMM_;
    double gapMM_;
};

}

template <>
struct std::hash<Orvane::Barcode::CaptionMetrics> {
    std::size_t operator()(const Orvane::Barcode::CaptionMetrics& caption) const noexcept;
};
