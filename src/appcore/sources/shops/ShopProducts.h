// Product cards grouped into products (the row candidates of a shop table) and the barcode each
// product's row gets.
#pragma once

#include "appcore/integrations/IntegrationProduct.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct ShopProduct {
    std::string Key;
    // The first card's.
    std::string Article;
    std::string Title;
    // The cards' non-empty barcodes without repeats, in card order.
    std::vector<std::string> Barcodes;
    // Indexes of the product's cards in the cards it was grouped from, in arrival order; never
    // empty. Indexes rather than copies: a shop's cards are many and each carries its
    // characteristics, and only the rows need them.
    std::vector<std::size_t> Cards;
};

// The cards grouped by product key, products in the order their keys first appear.
std::vector<ShopProduct> ShopProducts(const std::vector<IntegrationProduct>& cards);

// The row's barcode: "" for a product without barcodes, its one barcode, or the mapped one when it
// is among the product's several; none (undecided) otherwise.
std::optional<std::string> ShopBarcode(const ShopProduct& product, const std::map<std::string, std::string>& barcodes);

}
