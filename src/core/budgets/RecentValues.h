// The last few values used, most recent first, bounded in count and in bytes, shared between threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvane::Core {

// Kept values never change, so a search runs outside the lock over a copy of the list; a value
// found again becomes the most recent, a new one pushes out the oldest beyond either bound. The
// count bounds the cost of a search, the bytes (what the caller says a value holds) its memory; a
// value larger than the byte bound alone is not kept.
template <class Value>
class RecentValues {
public:
    RecentValues(std::size_t capacity, std::size_t budgetBytes) noexcept
        : capacity_(capacity)
        , budgetBytes_(budgetBytes)
    {
    }

    // The most recent kept value the test accepts, now the most recent of all; none when none does.
    template <class Test>
    std::shared_ptr<const Value> Find(Test&& test)
    {
        std::vector<Kept> kept;
        {
            const std::lock_guard lock(mutex_);
            kept = values_;
        }
        const auto found = std::ranges::find_if(kept, [&test](const Kept& entry) { return test(*entry.Item); });
        if (found == kept.end()) {
            return nullptr;
        }
        const std::lock_guard lock(mutex_);
        const auto at = std::ranges::find(values_, found->Item, &Kept::Item);
        if (at != values_.end()) {
            std::rotate(values_.begin(), at, at + 1);
        }
        return found->Item;
    }

    // The most recent kept value, left where it is; none when nothing is kept.
    std::shared_ptr<const Value> Newest() const
    {
        const std::lock_guard lock(mutex_);
        return values_.empty() ? nullptr : values_.front().Item;
    }

    // Every kept value, most recent first.
    std::vector<std::shared_ptr<const Value>> All() const
    {
        const std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<const Value>> all;
        all.reserve(values_.size());
        for (const Kept& entry : values_) {
            all.push_back(entry.Item);
        }
        return all;
    }

    void Keep(std::shared_ptr<const Value> value, std::size_t bytes)
    {
        if (bytes > budgetBytes_ || capacity_ == 0) {
            return;
        }
        std::vector<Kept> released;
        const std::lock_guard lock(mutex_);
        values_.insert(values_.begin(), Kept {std::move(value), bytes});
        bytes_ += bytes;
        while (values_.size() > capacity_ || bytes_ > budgetBytes_) {
            bytes_ -= values_.back().Bytes;
            released.push_back(std::move(values_.back()));
            values_.pop_back();
        }
    }

    std::size_t Count() const
    {
        const std::lock_guard lock(mutex_);
        return values_.size();
    }

    std::size_t Bytes() const
    {
        const std::lock_guard lock(mutex_);
        return bytes_;
    }

    std::size_t BudgetBytes() const noexcept { return budgetBytes_; }

private:
    struct Kept {
        std::shared_ptr<const Value> Item;
        std::size_t Bytes = 0;
    };

    const std::size_t capacity_;
    const std::size_t budgetBytes_;
    mutable std::mutex mutex_;
    std::vector<Kept> values_;
    std::size_t bytes_ = 0;
};

}
