// The barcodes the rows of a join run claim, in order of first registration.
#include "data/joins/RowClaims.h"

namespace Tamsel::Joins {

RowClaims::RowClaims(std::size_t rows)
    : barcodes_(rows)
{
    products_.reserve(rows);
    entries_.reserve(rows);
}

void RowClaims::SetProduct(std::int32_t row, Variant merged)
{
    // Rows come in order: each product is moved into place rather than over a default one.
    const auto at = static_cast<std::size_t>(row);
    if (at == products_.size()) {
        products_.push_back(std::move(merged));
        return;
    }
    if (at > products_.size()) {
        products_.resize(at + 1);
    }
    products_[at] = std::move(merged);
}

std::optional<std::size_t> RowClaims::Register(const std::string& barcode, const std::string& source, std::int32_t row)
{
    if (barcode.empty()) {
        return std::nullopt;
    }
    // A row registers its barcode again through the join that gave it: that needs no look-up.
    if (lastIndex_ >= barcodes_.size() || barcodes_.Text(lastIndex_) != barcode) {
        const auto [index, added] = barcodes_.Add(barcode);
        if (added) {
            ends_.emplace_back(-1, -1);
        }
        lastIndex_ = index;
    }
    auto& [first, last] = ends_[lastIndex_];
    if (last >= 0 && entries_[static_cast<std::size_t>(last)].Row == row) {
        entries_[static_cast<std::size_t>(last)].Source = &source;
        return lastIndex_;
    }
    const auto entry = static_cast<std::int32_t>(entries_.size());
    entries_.push_back({.Row = row, .Source = &source, .Next = -1});
    if (last >= 0) {
        entries_[static_cast<std::size_t>(last)].Next = entry;
    } else {
        first = entry;
    }
    last = entry;
    return lastIndex_;
}

void RowClaims::ClaimsOf(std::size_t index, std::vector<BarcodeClaim>& claims) const
{
    const std::string& barcode = barcodes_.Text(index);
    std::size_t count = 0;
    for (std::int32_t at = ends_[index].first; at >= 0; at = entries_[static_cast<std::size_t>(at)].Next) {
        const Entry& entry = entries_[static_cast<std::size_t>(at)];
        if (count == claims.size()) {
            claims.emplace_back();
        }
        BarcodeClaim& claim = claims[count++];
        claim.Product = products_[static_cast<std::size_t>(entry.Row)];
        claim.Product.Barcode = barcode;
        claim.Source = *entry.Source;
        claim.OrderRow = entry.Row;
    }
    claims.resize(count);
}

}
