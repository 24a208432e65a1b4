// A cache bounded by the bytes its entries hold, least recently used out first, shared between threads.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvane::Core {

// Keys compare byte for byte. Each entry costs the bytes its caller says its value holds, plus its
// key and the bookkeeping of one list node and one index slot. An entry costing more than the
// whole budget is not stored. Values are shared and never changed: a value handed out stays valid
// after it has left the cache, and the last holder releases it.
template <class Value>
class ByteBoundedCache {
public:
    using Pointer = std::shared_ptr<const Value>;

    // What an entry costs beyond its key and value: a list node, an index slot, the shared count.
    static constexpr std::size_t EntryOverheadBytes = 128;

    explicit ByteBoundedCache(std::size_t budgetBytes) noexcept
        : budgetBytes_(budgetBytes)
    {
    }

    ByteBoundedCache(const ByteBoundedCache&) = delete;
    ByteBoundedCache& operator=(const ByteBoundedCache&) = delete;

    // The value under the key, now the most recently used; null when the key is not cached.
    Pointer Find(const std::string& key)
    {
        const std::lock_guard guard(mutex_);
        const auto found = index_.find(key);
        if (found == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->Held;
    }

    // Stores the value under the key, replacing what was there, and evicts the least recently used
    // entries beyond the budget. Tells whether it was stored: an entry larger than the budget is not,
    // and the value it would have replaced is dropped all the same.
    bool Store(const std::string& key, Pointer value, std::size_t valueBytes)
    {
        const std::size_t cost = valueBytes + key.size() + EntryOverheadBytes;
        // Evicted values are released after the lock, in case releasing one is slow.
        std::vector<Pointer> released;
        const std::lock_guard guard(mutex_);
        if (const auto replaced = index_.find(key); replaced != index_.end()) {
            released.push_back(Erase(replaced));
        }
        if (cost > budgetBytes_) {
            return false;
        }
        while (!entries_.empty() && bytes_ + cost > budgetBytes_) {
            released.push_back(Erase(index_.find(entries_.back().Key)));
        }
        entries_.push_front(Entry {key, std::move(value), cost});
        try {
            index_.emplace(entries_.front().Key, entries_.begin());
        } catch (...) {
            entries_.pop_front();
            throw;
        }
        bytes_ += cost;
        return true;
    }

    void Clear()
    {
        std::list<Entry> released;
        const std::lock_guard guard(mutex_);
        index_.clear();
        released.swap(entries_);
        bytes_ = 0;
    }

    std::size_t Count() const
    {
        const std::lock_guard guard(mutex_);
        return index_.size();
    }

    // What the entries held now cost together, at most the budget.
    std::size_t Bytes() const
    {
        const std::lock_guard guard(mutex_);
        return bytes_;
    }

    std::size_t BudgetBytes() const noexcept { return budgetBytes_; }

private:
    struct Entry {
        std::string Key;
        Pointer Held;
        std::size_t Cost;
    };
    // Most recently used first.
    using Entries = std::list<Entry>;

    Pointer Erase(typename std::unordered_map<std::string_view, typename Entries::iterator>::iterator at)
    {
        const auto entry = at->second;
        Pointer value = std::move(entry->Held);
        bytes_ -= entry->Cost;
        index_.erase(at);
        entries_.erase(entry);
        return value;
    }

    const std::size_t budgetBytes_;
    mutable std::mutex mutex_;
    Entries entries_;
    // Views into the keys of the list's entries, which stay where they are until erased.
    std::unordered_map<std::string_view, typename Entries::iterator> index_;
    std::size_t bytes_ = 0;
};

}
