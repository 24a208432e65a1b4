// A catalogue loaded on first use and kept; a failed load is tried again on the next use.
#pragma once

#include "localization/CatalogueRules.h"

#include <functional>
#include <mutex>
#include <optional>

namespace Orvane::Localization {

class CatalogueCache {
public:
    explicit CatalogueCache(std::function<Catalogue()> load);

    // The kept catalogue, loading it first when there is none yet; the load's failure passes to
    // the caller and nothing is kept. The reference stays valid for the life of the cache.
    const Catalogue& Get();

private:
    std::function<Catalogue()> load_;
    std::mutex mutex_;
    std::optional<Catalogue> catalogue_;
};

}
