// What the data panel shows of the marking-code store, read in one go: the loaded files with the
// "earlier" loads, each file's counts, the product lines, the free codes of each product and its
// first free code. A worker reads it after every change of the store; the panel then asks the
// answer and never the store, whose first read after another copy's write parses the whole file.
#pragma once

#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/HonestProduct.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel {

class LoadedFilesCache;

class StoreAnswer {
public:
    // Through the cache's lists; a store that cannot be read gives the empty answer.
    static StoreAnswer Read(LoadedFilesCache& cache);

    // Never null.
    const std::shared_ptr<const std::vector<HonestFile>>& Files() const noexcept { return files_; }
    const std::vector<HonestProduct>& Products() const noexcept { return products_; }
    // HonestFiles::Counts of one of Files(), found by its id; none for a record it does not hold.
    std::vector<HonestFiles::ProductCount> Counts(const HonestFile& file) const;
    // As many as FreeCodes(gtin, remark) lists; 0 for a GTIN the store does not hold.
    std::int64_t FreeCount(std::string_view gtin, bool remark) const;
    // How many of the keys those of Files() list for the GTIN are among FreeKeys(gtin, remark), a
    // key listed twice counted once.
    std::int64_t FreeAmong(std::span<const HonestFile* const> files, std::string_view gtin, bool remark) const;
    // Peek(gtin, 1); none when the ordinary stock has no free code.
    std::optional<std::string> FirstFree(std::string_view gtin) const;

private:
    // Per key of a file's list of a GTIN: free in the ordinary stock, free in the re-marking stock.
    using FreeFlags = std::array<std::vector<bool>, 2>;

    std::shared_ptr<const std::vector<HonestFile>> files_ = std::make_shared<const std::vector<HonestFile>>();
    std::vector<HonestProduct> products_;
    // File id → GTIN → its flags.
    std::map<std::string, std::map<std::string, FreeFlags, std::less<>>, std::less<>> free_;
    // File id → GTIN → its distinct free keys in each stock: one file is the common case, and
    // counting it needs no set on the UI thread.
    std::map<std::string, std::map<std::string, std::array<std::int64_t, 2>, std::less<>>, std::less<>> distinctFree_;
    std::map<std::pair<std::string, bool>, std::int64_t, std::less<>> freeCounts_;
    std::map<std::string, std::string, std::less<>> firstFree_;
};

}
