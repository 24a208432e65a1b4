// The store content's own rules: which codes may be handed out, and the entry map.
#include "appcore/codes/store/StoreRecords.h"

namespace Tamsel {

bool HonestCodeStore::Entry::Available(bool pooled) const
{
    return State == "free" && !Test && !Conflict && (pooled ? Pool == "taken" : Pool.empty());
}

HonestCodeStore::Entry* HonestCodeStore::EntryMap::Find(std::string_view key)
{
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &items_[found->second].second;
}

const HonestCodeStore::Entry* HonestCodeStore::EntryMap::Find(std::string_view key) const
{
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &items_[found->second].second;
}

bool HonestCodeStore::EntryMap::Add(std::string key, Entry entry)
{
    const auto [at, added] = index_.try_emplace(key, items_.size());
    if (added) {
        items_.emplace_back(std::move(key), std::move(entry));
    }
    return added;
}

void HonestCodeStore::EntryMap::Reserve(std::size_t count)
{
    items_.reserve(count);
    index_.reserve(count);
}

bool HonestCodeStore::Data::Pooled() const
{
    if (!Pool || !Pool->is_object()) {
        return false;
    }
    const auto salt = Pool->find("salt");
    const auto active = Pool->find("active");
    return salt != Pool->end() && !salt->is_null()
        && (active == Pool->end() || (active->is_boolean() && active->get<bool>()));
}

}
