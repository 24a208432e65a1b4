// Equality, hashing and display text of a vector rectangle.
#include "barcode/VectorRect.h"

#include "barcode/RecordValues.h"

namespace Tamsel {

using namespace Orvane::Barcode;

// Same is used instead of plain == so that a rectangle holding NaN still equals itself. A field
// added to the class belongs here and in the hash below.
bool operator==(const VectorRect& a, const VectorRect& b) noexcept
{
    return RecordValues::Same(a.x_, b.x_) && RecordValues::Same(a.y_, b.y_) && RecordValues::Same(a.w_, b.w_)
        && RecordValues::Same(a.h_, b.h_);
}

std::string VectorRect::ToString() const
{
    // The chained calls return references to one temporary, which lives until Finish has produced
    // the string.
    return RecordValues::DisplayText("VectorRect")
        .Number("X", x_)
        .Number("Y", y_)
        .Number("W", w_)
        .Number("H", h_)
        .Finish();
}

}

std::size_t std::hash<Tamsel::VectorRect>::operator()(const Tamsel::VectorRect& rect) const noexcept
{
    using Orvane::Barcode::RecordValues::Combine;
    using Orvane::Barcode::RecordValues::HashNumber;
    // Starting from X and mixing in order makes position count, so swapped W and H normally hash
    // differently.
    std::size_t seed = HashNumber(rect.X());
    Combine(seed, HashNumber(rect.Y()));
    Combine(seed, HashNumber(rect.W()));
    Combine(seed, HashNumber(rect.H()));
    return seed;
}
