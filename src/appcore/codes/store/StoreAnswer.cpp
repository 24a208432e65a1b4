// The data panel's answer read from the store and its loaded-file cache.
#include "appcore/codes/store/StoreAnswer.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/host/faults/ExpectedFailure.h"

#include <algorithm>

namespace Tamsel {

StoreAnswer StoreAnswer::Read(LoadedFilesCache& cache)
{
    const HonestCodeStore& store = cache.Store();
    StoreAnswer answer;
    try {
        answer.files_ = cache.Files();
        answer.products_ = *cache.Products();
        for (const HonestFile& file : *answer.files_) {
            auto& flags = answer.free_[file.Id];
            for (const auto& [gtin, keys] : file.Keys) {
                flags[gtin] = {store.FreeAmong(gtin, false, keys), store.FreeAmong(gtin, true, keys)};
            }
        }
        answer.freeCounts_ = store.FreeCounts();
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        return {};
    }
    for (const auto& [stock, count] : answer.freeCounts_) {
        if (stock.second || count == 0) {
            continue;
        }
        try {
            answer.firstFree_.emplace(stock.first, store.Peek(stock.first, 1).front());
        } catch (...) {
            // Taken by another copy since the count: the product has no first code to show.
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
        }
    }
    return answer;
}

std::vector<HonestFiles::ProductCount> StoreAnswer::Counts(const HonestFile& file) const
{
    const auto flags = free_.find(file.Id);
    if (flags == free_.end()) {
        return {};
    }
    std::vector<HonestFiles::ProductCount> counts;
    for (const auto& [gtin, free] : flags->second) {
        const std::vector<bool>& stock = free[file.Remark ? 1 : 0];
        counts.push_back({.Gtin = gtin, .Free = static_cast<int>(std::count(stock.begin(), stock.end(), true)),
            .Total = static_cast<int>(stock.size())});
    }
    return counts;
}

std::int64_t StoreAnswer::FreeCount(std::string_view gtin, bool remark) const
{
    const auto found = freeCounts_.find(std::pair(std::string(gtin), remark));
    return found == freeCounts_.end() ? 0 : found->second;
}

std::set<std::string, std::less<>> StoreAnswer::FreeKeys(
    std::span<const HonestFile* const> files, std::string_view gtin, bool remark) const
{
    std::set<std::string, std::less<>> keys;
    for (const HonestFile* file : files) {
        const auto flags = free_.find(file->Id);
        const auto listed = file->Keys.find(gtin);
        if (flags == free_.end() || listed == file->Keys.end()) {
            continue;
        }
        const auto free = flags->second.find(gtin);
        if (free == flags->second.end()) {
            continue;
        }
        const std::vector<bool>& stock = free->second[remark ? 1 : 0];
        for (std::size_t i = 0; i < listed->second.size() && i < stock.size(); ++i) {
            if (stock[i]) {
                keys.insert(listed->second[i]);
            }
        }
    }
    return keys;
}

std::optional<std::string> StoreAnswer::FirstFree(std::string_view gtin) const
{
    const auto found = firstFree_.find(gtin);
    return found == firstFree_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

}
