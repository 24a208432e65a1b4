// A catalogue loaded on first use and kept; a failed load is tried again on the next use.
#include "localization/CatalogueCache.h"

namespace Orvane::Localization {

CatalogueCache::CatalogueCache(std::function<Catalogue()> load)
    : load_(std::move(load))
{
}

const Catalogue& CatalogueCache::Get()
{
    const std::lock_guard lock(mutex_);
    if (!catalogue_) {
        catalogue_ = load_();
    }
    return *catalogue_;
}

}
