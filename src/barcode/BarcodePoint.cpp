// Equality, hashing and display text of a millimetre point.
#include "barcode/BarcodePoint.h"

#include "barcode/RecordValues.h"

namespace Tamsel {

using namespace Orvane::Barcode;

// Compares, hashes and prints points through the shared number helpers, so a point that holds NaN
// still equals itself and can be found as a hash key.
bool operator==(const BarcodePoint& a, const BarcodePoint& b) noexcept
{
    return RecordValues::Same(a.x_, b.x_) && RecordValues::Same(a.y_, b.y_);
}

std::string BarcodePoint::ToString() const
{
    return RecordValues::DisplayText("BarcodePoint").Number("X", x_).Number("Y", y_).Finish();
}

}

std::size_t std::hash<Tamsel::BarcodePoint>::operator()(const Tamsel::BarcodePoint& point) const noexcept
{
    // A field hashed here must also be compared in operator==, or equal points could get different
    // hashes.
    std::size_t seed = Orvane::Barcode::RecordValues::HashNumber(point.X());
    Orvane::Barcode::RecordValues::Combine(seed, Orvane::Barcode::RecordValues::HashNumber(point.Y()));
    return seed;
}
