// The data panel's answer read from the store and its loaded-file cache.
#include "appcore/codes/store/StoreAnswer.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/host/faults/ExpectedFailure.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace Tamsel {
namespace {

// The listed keys whose flag is set; the views point into the list.
void AddFree(const std::vector<std::string>& listed, const std::vector<bool>& free, std::unordered_set<std::string_view>& into)
{
    // The shorter of the two lists ends the walk, so a key without a flag counts as not free.
    for (std::size_t i = 0; i < listed.size() && i < free.size(); ++i) {
        if (free[i]) {
            into.insert(listed[i]);
        }
    }
}

}

// Fills the answer in two passes: first the lists, the flags per key and the counts, where an
// expected failure empties the whole answer; then the first free codes, where it costs only one
// product its code. Other failures pass to the caller in both.
StoreAnswer StoreAnswer::Read(LoadedFilesCache& cache)
{
    const HonestCodeStore& store = cache.Store();
    StoreAnswer answer;
    try {
        answer.files_ = cache.Files();
        answer.products_ = *cache.Products();
        for (const HonestFile& file : *answer.files_) {
            auto& flags = answer.free_[file.Id];
            auto& distinct = answer.distinctFree_[file.Id];
            for (const auto& [gtin, keys] : file.Keys) {
                // Index 0 is the ordinary stock and 1 the re-marking one, here and in
                // distinctFree_. The flags are matched to the keys by position, so the order of
                // the file's list matters.
                FreeFlags& free = flags[gtin] = {store.FreeAmong(gtin, false, keys), store.FreeAmong(gtin, true, keys)};
                for (const bool remark : {false, true}) {
                    std::unordered_set<std::string_view> keysFree;
                    AddFree(keys, free[remark ? 1 : 0], keysFree);
                    // The set folds repeated keys: for the keys A, A, B with the flags true, true,
                    // false it holds one key, though two flags are set.
                    distinct[gtin][remark ? 1 : 0] = static_cast<std::int64_t>(keysFree.size());
                }
            }
        }
        answer.freeCounts_ = store.FreeCounts();
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        // A fresh answer rather than the local one, which may be half filled by now.
        return {};
    }
    for (const auto& [stock, count] : answer.freeCounts_) {
        // Only an ordinary stock that has free codes is asked for its first one.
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
        // Both numbers come from the flags of the record's own stock, so a key listed twice counts
        // twice here: true, false, true gives 2 free of 3.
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

// Collects the files that list the GTIN and have flags for it, then takes the ready count for a
// single file or the union of the free keys for several. With no such file the set stays empty and
// the result is 0.
std::int64_t StoreAnswer::FreeAmong(std::span<const HonestFile* const> files, std::string_view gtin, bool remark) const
{
    const std::size_t stock = remark ? 1 : 0;
    std::vector<std::pair<const HonestFile*, const FreeFlags*>> holders;
    for (const HonestFile* file : files) {
        const auto flags = free_.find(file->Id);
        if (flags == free_.end() || !file->Keys.contains(gtin)) {
            continue;
        }
        if (const auto free = flags->second.find(gtin); free != flags->second.end()) {
            holders.emplace_back(file, &free->second);
        }
    }
    if (holders.size() == 1) {
        // Neither lookup needs a check, because Read fills distinctFree_ for the same file ids and
        // GTINs as free_.
        return distinctFree_.find(holders.front().first->Id)->second.find(gtin)->second[stock];
    }
    // Files that share keys count each once.
    std::unordered_set<std::string_view> keysFree;
    for (const auto& [file, flags] : holders) {
        // The keys come from the record passed in and the flags from this answer, paired by
        // position, so the records must be those of Files(). With k1 and k2 free in one file and
        // k2 and k3 in another, the result is 3.
        AddFree(file->Keys.find(gtin)->second, (*flags)[stock], keysFree);
    }
    return static_cast<std::int64_t>(keysFree.size());
}

std::optional<std::string> StoreAnswer::FirstFree(std::string_view gtin) const
{
    const auto found = firstFree_.find(gtin);
    return found == firstFree_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

}
