// How label copies are laid out on the pages of an ordinary printer, and the paper they reach.
#pragma once

#include <cmath>
#include <cstdint>

namespace Orvane::Print {

// A size in millimetres.
struct PageSizeMm {
    double Width = 0;
    double Height = 0;

    bool operator==(const PageSizeMm&) const = default;
};

// Treated as immutable: made whole, then only read. Equal when every member is equal, a NaN length
// equal to a NaN, so that two copies of one setting always compare equal.
struct PrintSheetOptions {
    // Labels per page; 1 or less puts one label on each page at its own size.
    std::int32_t PerSheet = 1;
    // How cells are filled, always from the top: 0 rows from the left, 1 rows from the right,
    // 2 columns from the left, 3 columns from the right; any other value acts as 0.
    std::int32_t Order = 0;
    // 0 no frame, 1 a frame around each label, 2 that frame and one 2 pt inside it; above 2 acts as 1.
    std::int32_t Border = 0;
    // Each label turned by 180°.
    bool Rotate = false;
    bool Mirror = false;
    // The page the labels are laid out on.
    double MediaWidthMm = 0;
    double MediaHeightMm = 0;
    // The laid-out page is scaled onto the paper.
    bool Fit = false;
    double PaperWidthMm = 0;
    double PaperHeightMm = 0;
    // With Fit, the page may be reduced but never enlarged.
    bool DownOnly = false;

    // The size of the page that reaches the printer: the paper with Fit, else the media.
    PageSizeMm PageMm() const noexcept
    {
        return Fit ? PageSizeMm {PaperWidthMm, PaperHeightMm} : PageSizeMm {MediaWidthMm, MediaHeightMm};
    }

    bool operator==(const PrintSheetOptions& other) const noexcept
    {
        return PerSheet == other.PerSheet && Order == other.Order && Border == other.Border
            && Rotate == other.Rotate && Mirror == other.Mirror && SameLength(MediaWidthMm, other.MediaWidthMm)
            && SameLength(MediaHeightMm, other.MediaHeightMm) && Fit == other.Fit
            && SameLength(PaperWidthMm, other.PaperWidthMm) && SameLength(PaperHeightMm, other.PaperHeightMm)
            && DownOnly == other.DownOnly;
    }

private:
    static bool SameLength(double a, double b) noexcept { return a == b || (std::isnan(a) && std::isnan(b)); }
};

}
