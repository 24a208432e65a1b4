// The horizontal bands in which a sheet printer walks a page, top to bottom.
#include "rendering/export/PrintBandSequence.h"

#include "core/services/TamselError.h"

#include <algorithm>

namespace Orvane::Rendering {

PrintBand PrintBandSequence::Iterator::operator*() const noexcept
{
    return {row_, std::min(height_ - row_, rowsPerBand_)};
}

// Advances by the same count that operator* reports, so row_ ends exactly on the height: 1,200
// rows in bands of 512 start at 0, 512 and 1024, the last with 176 rows.
PrintBandSequence::Iterator& PrintBandSequence::Iterator::operator++() noexcept
{
    row_ += std::min(height_ - row_, rowsPerBand_);
    return *this;
}

PrintBandSequence::Iterator PrintBandSequence::Iterator::operator++(int) noexcept
{
    Iterator before = *this;
    ++*this;
    return before;
}

PrintBandSequence::Iterator PrintBandSequence::begin() const
{
    if (width_ < 1 || width_ > MaxWidth || height_ < 1) {
        throw Tamsel::TamselError("RASTER_CAP", "");
    }
    // The check above also keeps this division from a zero width. Width 10,000 gives 400 rows;
    // width 5,000 gives 800, cut to 512.
    return {height_, std::clamp(MaxBandPixels / width_, 1, MaxBandRows)};
}

}
