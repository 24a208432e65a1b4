// A product variant's claim of a barcode, and claims held as a set in the order they came.
#pragma once

#include "data/joins/Variant.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tamsel::Joins {

struct BarcodeClaim {
    // Its Barcode is the claimed barcode.
    Variant Product = {};
    // The title of the table through which the barcode reached the product; "" when it stands in the row itself.
    // The title's text is held by the run's tables, which outlive the claims.
    std::string_view Source = {};
    // The row of the joined table that claims it; -1 for a claim of an extra table alone.
    std::int32_t OrderRow = -1;

    friend bool operator==(const BarcodeClaim&, const BarcodeClaim&) = default;
};

// Equal claims count once; the rest keep the order in which they were added.
class ClaimSet {
public:
    void Add(BarcodeClaim claim)
    {
        // Most barcodes have a claim or two: a look along them is cheaper than a hash set each.
        if (claims_.size() < IndexedFrom) {
            if (std::find(claims_.begin(), claims_.end(), claim) == claims_.end()) {
                claims_.push_back(std::move(claim));
            }
            return;
        }
        if (!seen_) {
            seen_ = std::make_unique<std::unordered_set<BarcodeClaim, Hash>>(claims_.begin(), claims_.end());
        }
        if (seen_->insert(claim).second) {
            claims_.push_back(std::move(claim));
        }
    }
    const std::vector<BarcodeClaim>& Claims() const noexcept { return claims_; }

private:
    struct Hash {
        std::size_t operator()(const BarcodeClaim& claim) const noexcept
        {
            return VariantHash()(claim.Product) * 31 + std::hash<std::string_view>()(claim.Source)
                + static_cast<std::size_t>(claim.OrderRow);
        }
    };
    static constexpr std::size_t IndexedFrom = 16;
    std::vector<BarcodeClaim> claims_;
    // Made only for the few barcodes with many claims; a set for every barcode would double its size.
    std::unique_ptr<std::unordered_set<BarcodeClaim, Hash>> seen_;
};

}
