// The bulk barcode choice of the goods tab: barcodes picked for many products at once by how
// they begin.
#pragma once

#include "appcore/sources/shops/ShopProducts.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct ShopBulkOption {
    std::string Key;
    std::string Label;

    friend bool operator==(const ShopBulkOption&, const ShopBulkOption&) = default;
};

// Over the barcodes of the products with two or more: ("ozn", "Начинается с OZN") when one begins
// with "OZN", ("digits", "Начинается с цифр") when one begins with a digit, then ("nn" + p,
// "Начинается с " + p) for every two-digit beginning p in ordinal order. Empty: no bulk row.
std::vector<ShopBulkOption> ShopBulkOptions(const std::vector<ShopProduct>& products);

// "ozn": begins with "OZN"; "digits": begins with a digit 0 to 9; "nn" and a beginning: begins with
// it; any other key matches nothing.
bool ShopBulkMatch(std::string_view barcode, std::string_view option);

// Every undecided product with two or more barcodes (switched-off ones too) of which exactly one
// matches gets it in `barcodes`; gives how many did.
std::size_t ApplyShopBulk(const std::vector<ShopProduct>& products, std::map<std::string, std::string>& barcodes,
    std::string_view option);

}
