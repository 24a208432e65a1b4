// A map that remembers the order of insertion and the total size of what it holds, for bounded caches.
#pragma once

#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace Orvane::Rendering {

// Keys compare ordinally (byte for byte). Each entry carries a size in bytes; the map keeps their sum.
template <class Value>
class InsertionOrderedMap {
public:
    struct Entry {
        std::string key;
        Value value;
        std::int64_t bytes;
    };

    // The value under key, or null.
    Value* Find(const std::string& key)
    {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second->value;
    }

    // Makes the entry under key the newest; the key must be present.
    void MoveToNewest(const std::string& key) { entries_.splice(entries_.end(), entries_, index_.at(key)); }

    // Adds an entry under a key that is not present yet, as the newest.
    void Insert(std::string key, Value value, std::int64_t bytes)
    {
        entries_.push_back(Entry{std::move(key), std::move(value), bytes});
        try {
            index_.emplace(entries_.back().key, std::prev(entries_.end()));
        } catch (...) {
            entries_.pop_back();
            throw;
        }
        totalBytes_ += bytes;
    }

    // Removes the oldest entry and hands it over; the map must not be empty.
    Entry TakeOldest()
    {
        Entry oldest = std::move(entries_.front());
        index_.erase(oldest.key);
        entries_.pop_front();
        totalBytes_ -= oldest.bytes;
        return oldest;
    }

    bool Empty() const noexcept { return entries_.empty(); }
    std::size_t Size() const noexcept { return entries_.size(); }
    std::int64_t TotalBytes() const noexcept { return totalBytes_; }

private:
    std::list<Entry> entries_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
    std::int64_t totalBytes_ = 0;
};

}
