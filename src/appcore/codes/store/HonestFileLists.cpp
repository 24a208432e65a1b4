// The loaded files of a store as the panels list them: the "earlier" pseudo-file that gathers codes
// of no known source, and each file's free and total codes per product.
#include "appcore/codes/store/HonestFiles.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/host/faults/ExpectedFailure.h"


namespace Tamsel {

std::vector<HonestFile> HonestFiles::WithEarlier(const HonestCodeStore& store)
{
    std::vector<HonestFile> files = store.AllFiles();
    std::map<std::string, std::vector<std::string>, std::less<>> unlisted;
    try {
        // Only the keys of no listed source are copied out of the store.
        unlisted = store.KeysOutside(files);
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
    }
    HonestFile earlier;
    for (auto& [gtin, keys] : unlisted) {
        if (!keys.empty()) {
            earlier.Keys.emplace(gtin, std::move(keys));
        }
    }
    if (!earlier.Keys.empty()) {
        earlier.Id = EarlierId;
        earlier.Name = EarlierName;
        earlier.Test = false;
        files.insert(files.begin(), std::move(earlier));
    }
    return files;
}

std::vector<HonestFiles::ProductCount> HonestFiles::Counts(const HonestFile& record, const HonestCodeStore& store)
{
    std::vector<ProductCount> counts;
    for (const auto& [gtin, keys] : record.Keys) {
        ProductCount line {.Gtin = gtin, .Total = static_cast<int>(keys.size())};
        try {
            line.Free = store.CountFree(gtin, record.Remark, keys);
        } catch (...) {
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
            line.Free = 0;
        }
        counts.push_back(std::move(line));
    }
    return counts;
}

}
