// The loaded files of a store with the "earlier" pseudo-file, their per-product counts and the
// product lines, kept while the store and the older list stay the same generation on disk: the data
// panel asks at every rebuild, and listing them walks every key of the store.
#pragma once

#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/HonestProduct.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class HonestCodeStore;

class LoadedFilesCache {
public:
    // The store outlives the cache.
    explicit LoadedFilesCache(const HonestCodeStore& store) : store_(store) {}

    // WithEarlier; its failures pass and nothing is kept of them.
    std::shared_ptr<const std::vector<HonestFile>> Files();
    // Counts of the record, by its id.
    std::vector<HonestFiles::ProductCount> Counts(const HonestFile& record);
    // The store's product lines.
    std::shared_ptr<const std::vector<HonestProduct>> Products();

    const HonestCodeStore& Store() const noexcept { return store_; }

    // What tells one generation of a file from the next: a missing file has no look.
    struct Look {
        std::int64_t Size = 0;
        std::chrono::system_clock::time_point Written;
        std::array<unsigned char, 16> Tag {};
        bool operator==(const Look&) const = default;
    };
    struct Generation {
        std::optional<Look> Store;
        std::optional<Look> List;
        bool operator==(const Generation&) const = default;
    };
    // The two files' generations on disk now: their status and the seal's header, nothing of the
    // content; it takes no lock, so the UI thread may ask while a worker reads.
    Generation Now() const;

private:
    // Forgets everything kept when the generation moved on.
    void Follow();

    const HonestCodeStore& store_;
    std::mutex mutex_;
    std::optional<Generation> generation_;
    std::shared_ptr<const std::vector<HonestFile>> files_;
    std::shared_ptr<const std::vector<HonestProduct>> products_;
    std::map<std::string, std::vector<HonestFiles::ProductCount>, std::less<>> counts_;
};

}
