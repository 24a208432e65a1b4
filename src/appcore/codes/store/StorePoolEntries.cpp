// The stored codes as the pool is told of them: those to add with the file that lists each, or all
// printed and reserved ones when a station declares what it holds.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"

#include <unordered_map>

namespace Tamsel {
namespace {

// Owner and key → the first loaded file that lists the key for that owner, made once per call.
std::unordered_map<std::string, std::string> FirstFiles(const HonestCodeStore::Data& content)
{
    std::unordered_map<std::string, std::string> first;
    for (const HonestFile& file : content.Files) {
        if (file.Test.value_or(false) || file.Id == "earlier") {
            continue;
        }
        const std::string owner = file.Owner() + '\n';
        for (const auto& [gtin, keys] : file.Keys) {
            for (const std::string& key : keys) {
                first.emplace(owner + key, file.Id);
            }
        }
    }
    return first;
}

}

std::vector<HonestCodeStore::PoolEntry> HonestCodeStore::PoolEntries(bool all) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        const auto files = all ? std::unordered_map<std::string, std::string> {} : FirstFiles(*content);
        std::vector<PoolEntry> entries;
        for (const Product& product : content->Products) {
            for (const auto& [key, entry] : product.Codes) {
                if (entry.Test) {
                    continue;
                }
                const bool wanted = all ? entry.State == "printed" || entry.State == "reserved"
                                        : !entry.Conflict && entry.State == "free" && entry.Pool == "out";
                if (!wanted) {
                    continue;
                }
                std::string file = "earlier";
                if (!all) {
                    if (const auto found = files.find(entry.Owner + '\n' + key); found != files.end()) {
                        file = found->second;
                    }
                }
                entries.push_back({key, product.Gtin, entry.Code, entry.Owner, std::move(file), entry.Remark, entry.State,
                    entry.Pool});
            }
        }
        return entries;
    });
}

}
