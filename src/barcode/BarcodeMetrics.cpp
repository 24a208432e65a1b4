// Equality, hashing and display text of the barcode layout record.
#include "barcode/BarcodeMetrics.h"

#include "barcode/RecordValues.h"

#include <array>
#include <string_view>

namespace Tamsel {
namespace {

using namespace Orvane::Barcode;

struct NamedValue {
    // Views a string literal from Named, so it stays valid after the record is gone.
    std::string_view Name;
    double Value;
};

// The fields in declaration order; equality, hashing and display all walk this list.
std::array<NamedValue, 11> Named(const BarcodeMetrics& m)
{
    // A new field belongs here, with the array size raised to match. Left out, it would be ignored
    // by equality, hash and display text alike, and two records differing only in it would compare
    // equal.
    return {{{"Module", m.Module()}, {"BarHeight", m.BarHeight()}, {"CaptionHeight", m.CaptionHeight()},
        {"CaptionGap", m.CaptionGap()}, {"Offset", m.Offset()}, {"OriginX", m.OriginX()},
        {"OriginY", m.OriginY()}, {"ScaleX", m.ScaleX()}, {"ScaleY", m.ScaleY()}, {"Width", m.Width()},
        {"Height", m.Height()}}};
}

}

bool operator==(const BarcodeMetrics& a, const BarcodeMetrics& b) noexcept
{
    const auto x = Named(a);
    const auto y = Named(b);
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Both arrays come from Named, so position i is the same field in each.
        if (!RecordValues::Same(x[i].Value, y[i].Value)) {
            return false;
        }
    }
    return true;
}

std::string BarcodeMetrics::ToString() const
{
    RecordValues::DisplayText text("BarcodeMetrics");
    for (const NamedValue& field : Named(*this)) {
        text.Number(field.Name, field.Value);
    }
    return text.Finish();
}

}

std::size_t std::hash<Tamsel::BarcodeMetrics>::operator()(const Tamsel::BarcodeMetrics& metrics) const noexcept
{
    std::size_t seed = 0;
    for (const auto& field : Tamsel::Named(metrics)) {
        // HashNumber has to agree with Same: values that count as equal there must hash alike, or
        // equal metrics would get different hashes.
        Orvane::Barcode::RecordValues::Combine(seed, Orvane::Barcode::RecordValues::HashNumber(field.Value));
    }
    return seed;
}
