// The product variant that one table row describes, and when two variants may be the same product.
#pragma once

#include "data/joins/ColumnIdentity.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::Joins {

struct Variant {
    std::string Sku = {};
    std::string Name = {};
    std::string Size = {};
    std::string Color = {};
    // One barcode, as stored.
    std::string Barcode = {};
    std::string Supplier = {};
    // Packed product cards (PackCards).
    std::string Card = {};
    // Normalised; none when the table has no marketplace column, empty when its columns are blank or disagree.
    std::optional<std::string> Marketplace = std::nullopt;

    // The member of that role; "" for None, Card and a missing marketplace.
    const std::string& Value(ColumnRole role) const;

    friend bool operator==(const Variant&, const Variant&) = default;
};

struct VariantHash {
    std::size_t operator()(const Variant& variant) const noexcept;
};

// Either is empty, or both trimmed are equal ignoring case.
bool FitsText(std::string_view a, std::string_view b);
// No card header occurs in both with values that differ other than in case.
bool FitsCards(std::string_view a, std::string_view b);
// Article, size, colour, cards (and the name when asked) fit, and two non-empty barcodes are equal.
// Supplier and marketplace take no part.
bool Fits(const Variant& a, const Variant& b, bool withName);
// a's members where non-empty, else b's; the cards of both.
Variant Fill(const Variant& a, const Variant& b);
// Fill(a, b) into a itself, copying only the members it takes from b.
void FillIn(Variant& a, const Variant& b);

}
