// What the goods tab of the shop chooser keeps and decides, without its controls: switched-off
// products, chosen barcodes, the search and the undecided product the navigation stands on. The
// tab draws from it; the starting choice is copied, never changed.
#pragma once

#include "appcore/sources/MarketRecord.h"
#include "appcore/sources/shops/ShopBulk.h"
#include "appcore/sources/shops/ShopProducts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class GoodsTabState {
public:
    // `start` already of the current key form.
    GoodsTabState(std::vector<ShopProduct> products, const ShopChoice& start);

    const std::vector<ShopProduct>& Products() const noexcept { return products_; }
    const std::vector<ShopBulkOption>& BulkOptions() const noexcept { return bulkOptions_; }

    // The search as typed; a product is shown when the trimmed text is empty or its article or title
    // holds it ignoring case.
    void SetSearch(std::string search);
    const std::string& Search() const noexcept { return search_; }
    bool Shown(const ShopProduct& product) const;
    // Indexes into Products of the shown products, in order.
    std::vector<std::size_t> ShownIndexes() const;

    bool Selected(const std::string& key) const { return !off_.contains(key); }
    // Products not switched off.
    std::size_t SelectedCount() const;
    // Keys of the selected products without a barcode choice, in product order.
    std::vector<std::string> Needing() const;
    bool Undecided(const ShopProduct& product) const;
    // The product's barcode under the tab's choices (ShopBarcode); none while undecided.
    std::optional<std::string> Barcode(const ShopProduct& product) const { return ShopBarcode(product, barcodes_); }

    // A row's click: switched on when off, off otherwise.
    void Toggle(const std::string& key);
    // Every product, shown or hidden by the search, switched on or off.
    void SelectAll();
    void SelectNone();
    // The barcode chosen from the product's menu; the product stops being current.
    void Pick(const std::string& key, const std::string& barcode);
    // The bulk option applied (switched-off products too) and current cleared; gives how many
    // products got a barcode.
    std::size_t ApplyBulk(const std::string& option);

    // The repaint's rule: current dropped when no longer undecided, then the first undecided one
    // when there is none.
    void Settle();
    const std::optional<std::string>& Current() const noexcept { return current_; }
    // The warning bar's "p из n" over the undecided products (p is 1 without a current).
    std::string Position() const;
    // Moves current to the previous (-1) or next (+1) undecided product, wrapping; without a current
    // +1 takes the first and -1 the last. Clears the search when the target is hidden by it and
    // gives true then (the rows are to be rebuilt).
    bool Step(int direction);

    // The tab's choice with these fields: copies of Off and Barcodes, keys of the current form.
    ShopChoice Choice(std::vector<std::string> fields) const;

private:
    const ShopProduct* Find(const std::string& key) const;

    std::vector<ShopProduct> products_;
    std::vector<ShopBulkOption> bulkOptions_;
    std::set<std::string> off_;
    std::map<std::string, std::string> barcodes_;
    std::string search_;
    // The search folded once per change, for the article and title comparisons.
    std::string foldedSearch_;
    std::optional<std::string> current_;
};

}
