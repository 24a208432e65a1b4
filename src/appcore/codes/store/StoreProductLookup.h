// The first product of a GTIN, as the import, the queries and the loaded files look it up.
#pragma once

#include "appcore/codes/store/StoreRecords.h"

#include <algorithm>
#include <string_view>

namespace Tamsel::StoreProductLookup {

// Null when the store has no product of that GTIN; const as the content is.
template <typename Content> auto First(Content& content, std::string_view gtin) -> decltype(&content.Products.front())
{
    const auto found = std::find_if(content.Products.begin(), content.Products.end(),
        [gtin](const HonestCodeStore::Product& product) { return product.Gtin == gtin; });
    return found == content.Products.end() ? nullptr : &*found;
}

}
