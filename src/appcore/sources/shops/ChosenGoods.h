// Which cards of a shop become the rows of its table under a choice, and a choice of the earlier
// key form converted to the current one.
#pragma once

#include "appcore/integrations/IntegrationProduct.h"
#include "appcore/sources/MarketRecord.h"

#include <cstddef>
#include <vector>

namespace Tamsel {

// The choice unchanged when its keys are of the current form; otherwise the same Fields with Off
// and Barcodes moved from the earlier keys (article, U+001F, size as delivered) to the cards'
// product keys, a barcode only when the card carries it (a later card wins).
ShopChoice VariantChoices(const std::vector<IntegrationProduct>& cards, const ShopChoice& choice);

struct GoodsRows {
    // One card per product not switched off, in product order: the card of the chosen barcode, or
    // for an undecided product a copy of its first card with an empty barcode.
    std::vector<IntegrationProduct> Cards;
    std::size_t Undecided = 0;
};

// The rows of the cards under the choice (converted first).
GoodsRows ChosenGoods(const std::vector<IntegrationProduct>& cards, const ShopChoice& choice);

}
