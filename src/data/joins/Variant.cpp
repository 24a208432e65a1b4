// The product variant that one table row describes, and when two variants may be the same product.
#include "data/joins/Variant.h"

#include "core/text/InvariantCase.h"
#include "data/joins/JoinValue.h"
#include "data/joins/PackedCards.h"

#include <functional>
#include <vector>

namespace Tamsel::Joins {

const std::string& Variant::Value(ColumnRole role) const
{
    // Static, because a reference to it is returned and must outlive the call.
    static const std::string none;
    switch (role) {
    case ColumnRole::Sku: return Sku;
    case ColumnRole::Name: return Name;
    case ColumnRole::Size: return Size;
    case ColumnRole::Color: return Color;
    case ColumnRole::Barcode: return Barcode;
    case ColumnRole::Supplier: return Supplier;
    case ColumnRole::Marketplace: return Marketplace ? *Marketplace : none;
    case ColumnRole::None:
    case ColumnRole::Card: return none;
    }
    return none;
}

// Covers the same members as the defaulted equality, so equal variants hash alike; a member added
// to Variant may be left out here, but one that equality ignores must not be hashed.
std::size_t VariantHash::operator()(const Variant& variant) const noexcept
{
    const std::hash<std::string> hash;
    std::size_t seed = 0;
    for (const std::string* member : {&variant.Sku, &variant.Name, &variant.Size, &variant.Color, &variant.Barcode,
             &variant.Supplier, &variant.Card}) {
        seed = seed * 31 + hash(*member);
    }
    return variant.Marketplace ? seed * 31 + hash(*variant.Marketplace) : seed;
}

bool FitsText(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty() || a == b) {
        return true;
    }
    return Orvane::Core::InvariantCase::EqualIgnoringCase(Trimmed(a), Trimmed(b));
}

// Compares each pair of cards with the same header, which is matched exactly, while values are
// matched ignoring case. "Fabric: Wool" fits "Fabric: wool" and also "Lining: Silk", but not
// "Fabric: Linen".
bool FitsCards(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty() || a == b) {
        return true;
    }
    const std::vector<CardPair> left = Cards(a);
    const std::vector<CardPair> right = Cards(b);
    for (const auto& [header, value] : left) {
        for (const auto& [otherHeader, otherValue] : right) {
            if (header == otherHeader && !Orvane::Core::InvariantCase::EqualIgnoringCase(value, otherValue)) {
                return false;
            }
        }
    }
    return true;
}

// Fitting is not transitive: a variant without a size fits both S and M, though these two do not
// fit each other. Barcodes must match exactly, case and blanks included.
bool Fits(const Variant& a, const Variant& b, bool withName)
{
    return FitsText(a.Sku, b.Sku) && FitsText(a.Size, b.Size) && FitsText(a.Color, b.Color)
        && FitsCards(a.Card, b.Card) && (!withName || FitsText(a.Name, b.Name))
        && (a.Barcode.empty() || b.Barcode.empty() || a.Barcode == b.Barcode);
}

Variant Fill(const Variant& a, const Variant& b)
{
    Variant filled = a;
    FillIn(filled, b);
    return filled;
}

void FillIn(Variant& a, const Variant& b)
{
    for (auto member : {&Variant::Sku, &Variant::Name, &Variant::Size, &Variant::Color, &Variant::Barcode, &Variant::Supplier}) {
        if ((a.*member).empty()) {
            a.*member = b.*member;
        }
    }
    // A marketplace that is present but empty counts as known and stays; only a missing one is
    // taken from b.
    if (!a.Marketplace) {
        a.Marketplace = b.Marketplace;
    }
    // Equal cards return early, so that they are not unpacked and joined to themselves.
    if (b.Card.empty() || a.Card == b.Card) {
        return;
    }
    if (a.Card.empty()) {
        a.Card = b.Card;
        return;
    }
    // Both sides have differing cards here: a's pairs go first, b's follow, and the joined list is
    // packed anew.
    std::vector<CardPair> pairs = Cards(a.Card);
    for (CardPair& pair : Cards(b.Card)) {
        pairs.push_back(std::move(pair));
    }
    a.Card = PackCards(pairs);
}

}
