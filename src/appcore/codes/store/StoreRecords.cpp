// The store content's own rules: which codes may be handed out, and the entry map.
#include "appcore/codes/store/StoreRecords.h"

namespace Tamsel {

bool HonestCodeStore::Entry::Available(bool pooled) const
{
    return State == "free" && !Test && !Conflict && (pooled ? Pool == "taken" : Pool.empty());
}

HonestCodeStore::EntryMap::EntryMap(const EntryMap& other) : items_(other.items_)
{
    Reindex();
}

void HonestCodeStore::EntryMap::Reindex()
{
    index_.clear();
    index_.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        index_.emplace(items_[i].first, i);
    }
}

HonestCodeStore::EntryMap& HonestCodeStore::EntryMap::operator=(const EntryMap& other)
{
    if (this != &other) {
        *this = EntryMap(other);
    }
    return *this;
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

std::optional<std::size_t> HonestCodeStore::EntryMap::Position(std::string_view key) const
{
    const auto found = index_.find(key);
    return found == index_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

bool HonestCodeStore::EntryMap::Add(std::string key, Entry entry)
{
    // One lookup per code: the index holds views of the stored keys, so the item goes in first.
    items_.emplace_back(std::move(key), std::move(entry));
    if (!index_.emplace(items_.back().first, items_.size() - 1).second) {
        items_.pop_back();
        return false;
    }
    return true;
}

void HonestCodeStore::EntryMap::Reserve(std::size_t count)
{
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
