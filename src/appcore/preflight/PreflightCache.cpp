// The preflight's answers, keyed weakly by text shaper.
#include "appcore/preflight/PreflightCache.h"

#include <map>

namespace Tamsel {
namespace {

struct Table {
    std::mutex lock;
    // Owner order keeps a gone shaper's key distinct from a new shaper made at the same address.
    std::map<std::weak_ptr<TextShaper>, std::shared_ptr<PreflightCache::Entry>, std::owner_less<>> entries;
};

Table& Entries()
{
    static Table table;
    return table;
}

}

std::shared_ptr<PreflightCache::Entry> PreflightCache::For(const std::shared_ptr<TextShaper>& shaper)
{
    Table& table = Entries();
    std::lock_guard guard(table.lock);
    std::erase_if(table.entries, [](const auto& entry) { return entry.first.expired(); });
    std::shared_ptr<Entry>& entry = table.entries[shaper];
    if (!entry) {
        entry = std::make_shared<Entry>();
    }
    return entry;
}

}
