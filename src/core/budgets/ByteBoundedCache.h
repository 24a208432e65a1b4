// A cache bounded by the bytes its entries hold, least recently used out first, shared between threads.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvane::Core {

// Keys compare with == and hash with Hash; text keys compare byte for byte. Each entry costs the
// bytes its caller says its value holds, plus the characters of a text key and the bookkeeping of
// one list node and one index slot; what any other key holds the caller counts with its value. An
// entry costing more than the whole budget is not stored. Values are shared and never changed: a
// value handed out stays valid after it has left the cache, and the last holder releases it.
template <class Value, class Key = std::string, class Hash = std::hash<Key>>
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
    Pointer Find(const Key& key)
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
    bool Store(const Key& key, Pointer value, std::size_t valueBytes)
    {
        const std::size_t cost = CostOf(key, valueBytes);
        // Evicted values are released after the lock, in case releasing one is slow.
        std::vector<Pointer> released;
        const std::lock_guard guard(mutex_);
        if (const auto replaced = index_.find(key); replaced != index_.end()) {
            released.push_back(Erase(replaced));
        }
        if (cost > budgetBytes_) {
            return false;
        }
        Add(key, std::move(value), cost, released);
        return true;
    }

    // Stores the value under the key unless the key is cached already, for values any of which is
    // as right as another. Tells whether it was stored; an entry larger than the budget is not.
    bool StoreNew(const Key& key, Pointer value, std::size_t valueBytes)
    {
        const std::size_t cost = CostOf(key, valueBytes);
        if (cost > budgetBytes_) {
            return false;
        }
        std::vector<Pointer> released;
        const std::lock_guard guard(mutex_);
        if (index_.contains(key)) {
            return false;
        }
        Add(key, std::move(value), cost, released);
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
        Key Stored;
        Pointer Held;
        std::size_t Cost;
    };
    // Most recently used first.
    using Entries = std::list<Entry>;
    // Refers to the key of a list entry, which stays where it is until erased.
    using KeyRef = std::reference_wrapper<const Key>;
    struct RefHash {
        std::size_t operator()(const Key& key) const { return Hash {}(key); }
    };
    struct RefEqual {
        bool operator()(const Key& a, const Key& b) const { return a == b; }
    };
    using Index = std::unordered_map<KeyRef, typename Entries::iterator, RefHash, RefEqual>;

    static std::size_t CostOf(const Key& key, std::size_t valueBytes) noexcept
    {
        if constexpr (std::is_same_v<Key, std::string>) {
            return valueBytes + key.size() + EntryOverheadBytes;
        } else {
            return valueBytes + EntryOverheadBytes;
        }
    }

    // Evicts the least recently used entries beyond the budget into released, then puts the value
    // first; the caller holds the lock and has checked that the key is absent.
    void Add(const Key& key, Pointer value, std::size_t cost, std::vector<Pointer>& released)
    {
        while (!entries_.empty() && bytes_ + cost > budgetBytes_) {
            released.push_back(Erase(index_.find(entries_.back().Stored)));
        }
        entries_.push_front(Entry {key, std::move(value), cost});
        try {
            index_.emplace(entries_.front().Stored, entries_.begin());
        } catch (...) {
            entries_.pop_front();
            throw;
        }
        bytes_ += cost;
    }

    Pointer Erase(typename Index::iterator at)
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
    Index index_;
    std::size_t bytes_ = 0;
};

}
