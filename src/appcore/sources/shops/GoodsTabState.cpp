// The goods tab's choice of products and barcodes and its navigation over undecided products.
#include "appcore/sources/shops/GoodsTabState.h"

#include "core/text/InvariantCase.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::InvariantCase::Fold;

// Keeps the tab's choice as a set of switched-off keys and a map of picked barcodes, and derives
// the undecided products from both on every question. Edits can leave the current product decided,
// so Settle has to run after them before the current one is shown. The search affects only what is
// shown, never what is selected or navigated. The bulk options are built from the moved-in
// products, so products_ must stay declared before bulkOptions_.
GoodsTabState::GoodsTabState(std::vector<ShopProduct> products, const ShopChoice& start)
    : products_(std::move(products)), bulkOptions_(ShopBulkOptions(products_)), off_(start.Off), barcodes_(start.Barcodes)
{
}

void GoodsTabState::SetSearch(std::string search)
{
    search_ = std::move(search);
    // Trimmed before folding, so a search of spaces alone becomes empty and shows every product,
    // while Search still returns the typed text.
    foldedSearch_ = Fold(WhiteSpaceText::Trim(search_));
}

bool GoodsTabState::Shown(const ShopProduct& product) const
{
    return foldedSearch_.empty() || Fold(product.Article).find(foldedSearch_) != std::string::npos
        || Fold(product.Title).find(foldedSearch_) != std::string::npos;
}

std::vector<std::size_t> GoodsTabState::ShownIndexes() const
{
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < products_.size(); ++i) {
        if (Shown(products_[i])) {
            shown.push_back(i);
        }
    }
    return shown;
}

std::size_t GoodsTabState::SelectedCount() const
{
    return static_cast<std::size_t>(
        std::ranges::count_if(products_, [this](const ShopProduct& product) { return Selected(product.Key); }));
}

bool GoodsTabState::Undecided(const ShopProduct& product) const
{
    return Selected(product.Key) && !ShopBarcode(product, barcodes_);
}

std::vector<std::string> GoodsTabState::Needing() const
{
    std::vector<std::string> keys;
    for (const ShopProduct& product : products_) {
        if (Undecided(product)) {
            keys.push_back(product.Key);
        }
    }
    return keys;
}

void GoodsTabState::Toggle(const std::string& key)
{
    // erase returns the number of removed keys: 0 means the product was on, so it is switched off
    // now.
    if (!off_.erase(key)) {
        off_.insert(key);
    }
}

void GoodsTabState::SelectAll()
{
    off_.clear();
}

void GoodsTabState::SelectNone()
{
    for (const ShopProduct& product : products_) {
        off_.insert(product.Key);
    }
}

void GoodsTabState::Pick(const std::string& key, const std::string& barcode)
{
    barcodes_.insert_or_assign(key, barcode);
    // Only the current product's own pick clears the position; picking for another row leaves the
    // navigation where it stands. The next Settle moves to the first undecided product.
    if (current_ == key) {
        current_.reset();
    }
}

std::size_t GoodsTabState::ApplyBulk(const std::string& option)
{
    current_.reset();
    return ApplyShopBulk(products_, barcodes_, option);
}

void GoodsTabState::Settle()
{
    const std::vector<std::string> needing = Needing();
    // The stale current is dropped first, so that the step below can replace it in the same call.
    if (current_ && std::ranges::find(needing, *current_) == needing.end()) {
        current_.reset();
    }
    if (!current_ && !needing.empty()) {
        current_ = needing.front();
    }
}

std::string GoodsTabState::Position() const
{
    const std::vector<std::string> needing = Needing();
    // Stays 1 when current is unset or no longer undecided; with nothing undecided the text is "1
    // из 0".
    std::size_t position = 1;
    if (current_) {
        if (const auto at = std::ranges::find(needing, *current_); at != needing.end()) {
            position = static_cast<std::size_t>(at - needing.begin()) + 1;
        }
    }
    return std::to_string(position) + " из " + std::to_string(needing.size());
}

bool GoodsTabState::Step(int direction)
{
    const std::vector<std::string> needing = Needing();
    if (needing.empty()) {
        return false;
    }
    const auto n = static_cast<std::ptrdiff_t>(needing.size());
    // A current that is no longer undecided gives end as well, so the step then starts from an
    // edge of the list.
    const auto at = current_ ? std::ranges::find(needing, *current_) : needing.end();
    std::ptrdiff_t target = direction > 0 ? 0 : n - 1;
    if (at != needing.end()) {
        const std::ptrdiff_t p = at - needing.begin();
        // Adding n before the second remainder keeps the index from going negative. With n = 3 and
        // p = 0, a step back gives (-1 % 3 + 3) % 3 = 2, the last one; from p = 2 a step forward
        // gives 0.
        target = ((p + (direction > 0 ? 1 : -1)) % n + n) % n;
    }
    current_ = needing[static_cast<std::size_t>(target)];
    const ShopProduct* product = Find(*current_);
    // Navigation runs over all undecided products, so the target may be filtered out; without
    // clearing the search its row would not be visible.
    if (product != nullptr && !Shown(*product)) {
        SetSearch({});
        return true;
    }
    return false;
}

ShopChoice GoodsTabState::Choice(std::vector<std::string> fields) const
{
    return ShopChoice {.Fields = std::move(fields), .Off = off_, .Barcodes = barcodes_, .OldKeys = false};
}

const ShopProduct* GoodsTabState::Find(const std::string& key) const
{
    const auto found = std::ranges::find(products_, key, &ShopProduct::Key);
    return found == products_.end() ? nullptr : &*found;
}

}
