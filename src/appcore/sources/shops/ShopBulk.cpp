// Bulk barcode options, their match and their application.
#include "appcore/sources/shops/ShopBulk.h"

#include <algorithm>
#include <set>

namespace Tamsel {

namespace {

// Offers barcode rules that fit products with several barcodes, and applies a chosen one to those
// still undecided. ShopBulkMatch is the single reading of an option's id, used both to find the
// "ozn" and "digits" options and to apply any of them, so a new kind of option has to be added
// there too.
constexpr std::string_view OznOption = "ozn";
constexpr std::string_view DigitsOption = "digits";
constexpr std::string_view PrefixOption = "nn";
constexpr std::string_view Begins = "Начинается с ";

bool AsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

}

std::vector<ShopBulkOption> ShopBulkOptions(const std::vector<ShopProduct>& products)
{
    bool ozn = false;
    bool digits = false;
    // Two ASCII digits: byte order is ordinal order.
    std::set<std::string> prefixes;
    for (const ShopProduct& product : products) {
        // A product with fewer than two barcodes leaves nothing to choose, so it must not bring up
        // an option.
        if (product.Barcodes.size() < 2) {
            continue;
        }
        for (const std::string& barcode : product.Barcodes) {
            ozn = ozn || ShopBulkMatch(barcode, OznOption);
            digits = digits || ShopBulkMatch(barcode, DigitsOption);
            // A barcode 4601 adds "46", offered below under the id "nn46"; the set drops repeats
            // and keeps the prefixes in ascending order.
            if (barcode.size() >= 2 && AsciiDigit(barcode[0]) && AsciiDigit(barcode[1])) {
                prefixes.insert(barcode.substr(0, 2));
            }
        }
    }
    std::vector<ShopBulkOption> options;
    if (ozn) {
        options.push_back({std::string(OznOption), std::string(Begins) + "OZN"});
    }
    if (digits) {
        options.push_back({std::string(DigitsOption), std::string(Begins) + "цифр"});
    }
    for (const std::string& prefix : prefixes) {
        options.push_back({std::string(PrefixOption) + prefix, std::string(Begins) + prefix});
    }
    return options;
}

bool ShopBulkMatch(std::string_view barcode, std::string_view option)
{
    if (option == OznOption) {
        return barcode.starts_with("OZN");
    }
    if (option == DigitsOption) {
        return !barcode.empty() && AsciiDigit(barcode.front());
    }
    if (option.starts_with(PrefixOption)) {
        // The id's tail is the prefix itself: "nn46" leaves "46", which matches 4601 but not 2046.
        return barcode.starts_with(option.substr(PrefixOption.size()));
    }
    return false;
}

std::size_t ApplyShopBulk(const std::vector<ShopProduct>& products, std::map<std::string, std::string>& barcodes,
    std::string_view option)
{
    std::size_t decided = 0;
    for (const ShopProduct& product : products) {
        // Products already decided are skipped, so a bulk option never overwrites an earlier
        // choice.
        if (product.Barcodes.size() < 2 || ShopBarcode(product, barcodes)) {
            continue;
        }
        const std::string* match = nullptr;
        std::size_t matches = 0;
        for (const std::string& barcode : product.Barcodes) {
            if (ShopBulkMatch(barcode, option)) {
                match = &barcode;
                ++matches;
            }
        }
        // Only an unambiguous match decides. With OZN1, OZN2 and 4601, "ozn" matches two and
        // leaves the product undecided, while "digits" picks 4601.
        if (matches == 1) {
            barcodes.insert_or_assign(product.Key, *match);
            ++decided;
        }
    }
    return decided;
}

}
