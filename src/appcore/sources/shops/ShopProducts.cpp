// Grouping cards into products and deciding a product's barcode.
#include "appcore/sources/shops/ShopProducts.h"

#include "appcore/sources/shops/GoodsValue.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Tamsel {

// Groups cards by ShopKey in one pass and settles which barcode a product's row gets. The index
// map, the products and the seen sets run in step: one position means the same product in both
// vectors. A product takes its article and title from its first card, while later cards add only
// their index and any new barcode. ShopBarcode then reads the finished groups together with the
// user's choices.
std::vector<ShopProduct> ShopProducts(const std::vector<IntegrationProduct>& cards)
{
    std::vector<ShopProduct> products;
    std::unordered_map<std::string, std::size_t> index;
    // Per product, the barcodes taken so far (views into the cards): a product may carry thousands.
    std::vector<std::unordered_set<std::string_view>> seen;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const IntegrationProduct& card = cards[i];
        std::string key = ShopKey(card);
        // products.size() is the position the new product is about to take. The map copies the
        // key, so it can still be moved into the product below.
        auto [at, added] = index.try_emplace(key, products.size());
        if (added) {
            products.push_back(ShopProduct {
                .Key = std::move(key), .Article = card.Article, .Title = card.Title, .Barcodes = {}, .Cards = {}});
            seen.emplace_back();
        }
        // The reference is taken after push_back, which may move the vector's elements.
        ShopProduct& product = products[at->second];
        product.Cards.push_back(i);
        // insert reports true only for a barcode not yet seen, so cards with A, blank, B, A give
        // A, B.
        if (!card.Barcode.empty() && seen[at->second].insert(card.Barcode).second) {
            product.Barcodes.push_back(card.Barcode);
        }
    }
    return products;
}

std::optional<std::string> ShopBarcode(const ShopProduct& product, const std::map<std::string, std::string>& barcodes)
{
    if (product.Barcodes.empty()) {
        return std::string();
    }
    if (product.Barcodes.size() == 1) {
        return product.Barcodes.front();
    }
    const auto chosen = barcodes.find(product.Key);
    // A stored choice counts only while the product still carries that barcode; after it
    // disappears the product is undecided again.
    if (chosen != barcodes.end() && std::ranges::find(product.Barcodes, chosen->second) != product.Barcodes.end()) {
        return chosen->second;
    }
    return std::nullopt;
}

}
