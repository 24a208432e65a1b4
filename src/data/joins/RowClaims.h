// The barcodes the rows of a join run claim, in order of first registration.
#pragma once

#include "data/joins/BarcodeClaim.h"
#include "data/joins/TextNumbers.h"
#include "data/joins/Variant.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel::Joins {

// A row holds at most one claim per barcode: a later registration replaces its claim in place. Each
// row's product is kept once, not copied into every claim; claims are written out when examined.
class RowClaims {
public:
    explicit RowClaims(std::size_t rows);

    // The row's merged variant: the product of every claim it registers.
    void SetProduct(std::int32_t row, Variant merged);
    const Variant& Product(std::int32_t row) const { return products_[static_cast<std::size_t>(row)]; }
    // Nothing for an empty barcode, else the barcode's index. The source must outlive the claims.
    std::optional<std::size_t> Register(const std::string& barcode, const std::string& source, std::int32_t row);

    // The barcode's place among Barcode(0 ... BarcodeCount() - 1); none when no row claims it.
    std::optional<std::size_t> IndexOf(const std::string& barcode) const { return barcodes_.Find(barcode); }
    std::size_t BarcodeCount() const noexcept { return barcodes_.size(); }
    const std::string& Barcode(std::size_t index) const { return barcodes_.Text(index); }
    // The claims on the barcode in row order, written into `claims` (its storage reused).
    void ClaimsOf(std::size_t index, std::vector<BarcodeClaim>& claims) const;

private:
    struct Entry {
        std::int32_t Row;
        const std::string* Source;
        std::int32_t Next;
    };
    std::vector<Variant> products_;
    TextNumbers barcodes_;
    // Per barcode: its first and last entry.
    std::vector<std::pair<std::int32_t, std::int32_t>> ends_;
    std::vector<Entry> entries_;
    // The barcode registered last.
    std::size_t lastIndex_ = SIZE_MAX;
};

}
