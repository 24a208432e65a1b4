// Equality, hashing and display text of the caption measurement.
#include "barcode/CaptionMetrics.h"

#include "barcode/RecordValues.h"

namespace Orvane::Barcode {

bool operator==(const CaptionMetrics& a, const CaptionMetrics& b) noexcept
{
    return RecordValues::Same(a.fontSize_, b.fontSize_) && RecordValues::Same(a.heightMM_, b.heightMM_)
        && RecordValues::Same(a.gapMM_, b.gapMM_);
}

std::string CaptionMetrics::ToString() const
{
    return RecordValues::DisplayText("CaptionMetrics")
        .Number("FontSize", fontSize_)
        .Number("HeightMM", heightMM_)
        .Number("GapMM", gapMM_)
        .Finish();
}

}

std::size_t std::hash<Orvane::Barcode::CaptionMetrics>::operator()(
    const Orvane::Barcode::CaptionMetrics& caption) const noexcept
{
    using Orvane::Barcode::RecordValues::Combine;
    using Orvane::Barcode::RecordValues::HashNumber;
    std::size_t seed = HashNumber(caption.FontSize());
    Combine(seed, HashNumber(caption.HeightMM()));
    Combine(seed, HashNumber(caption.GapMM()));
    return seed;
}
