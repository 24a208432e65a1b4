// The rows a choice takes of a shop's cards.
#include "appcore/sources/shops/ChosenGoods.h"

#include "appcore/sources/shops/GoodsValue.h"
#include "appcore/sources/shops/ShopProducts.h"

#include <algorithm>

namespace Tamsel {

// Turns a shop's cards and a saved choice into table rows, one per product left on. ChosenGoods
// first brings the choice to current keys, because products are looked up by them, then takes for
// each product the card its barcode decision points to.
ShopChoice VariantChoices(const std::vector<IntegrationProduct>& cards, const ShopChoice& choice)
{
    if (!choice.OldKeys) {
        return choice;
    }
    ShopChoice converted {.Fields = choice.Fields, .Off = {}, .Barcodes = {}, .OldKeys = false};
    std::string oldKey;
    for (const IntegrationProduct& card : cards) {
        oldKey.assign(card.Article);
        oldKey += ShopKeySeparator;
        oldKey += card.Size;
        // The old key holds the size as delivered, while ShopKey may take it from a
        // characteristic. Two cards with blank sizes and characteristics S and M share one old
        // key, so both new products are switched off.
        if (choice.Off.contains(oldKey)) {
            converted.Off.insert(ShopKey(card));
        }
        if (const auto chosen = choice.Barcodes.find(oldKey); chosen != choice.Barcodes.end() && chosen->second == card.Barcode) {
            converted.Barcodes.insert_or_assign(ShopKey(card), chosen->second);
        }
    }
    return converted;
}

GoodsRows ChosenGoods(const std::vector<IntegrationProduct>& cards, const ShopChoice& choice)
{
    const ShopChoice converted = VariantChoices(cards, choice);
    GoodsRows rows;
    for (const ShopProduct& product : ShopProducts(cards)) {
        if (converted.Off.contains(product.Key)) {
            continue;
        }
        const std::optional<std::string> barcode = ShopBarcode(product, converted.Barcodes);
        if (!barcode) {
            ++rows.Undecided;
            // The barcode is cleared on a copy, as the caller's cards are const and must keep
            // theirs.
            IntegrationProduct blank = cards[product.Cards.front()];
            blank.Barcode.clear();
            rows.Cards.push_back(std::move(blank));
        } else if (barcode->empty()) {
            rows.Cards.push_back(cards[product.Cards.front()]);
        } else {
            // The first card with the barcode wins. The unchecked dereference relies on
            // ShopBarcode giving a barcode that one of the product's cards carries.
            rows.Cards.push_back(cards[*std::ranges::find_if(
                product.Cards, [&](std::size_t card) { return cards[card].Barcode == *barcode; })]);
        }
    }
    return rows;
}

}
