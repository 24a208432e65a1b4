// The last few values used, most recent first, shared between threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvane::Core {

// Kept values never change, so a search runs outside the lock over a copy of the list; a value
// found again becomes the most recent, a new one pushes out the oldest beyond the capacity.
template <class Value>
class RecentValues {
public:
    explicit RecentValues(std::size_t capacity) noexcept
        : capacity_(capacity)
    {
    }

    // The most recent kept value the test accepts, now the most recent of all; none when none does.
    template <class Test>
    std::shared_ptr<const Value> Find(Test&& test)
    {
        std::vector<std::shared_ptr<const Value>> kept;
        {
            const std::lock_guard lock(mutex_);
            kept = values_;
        }
        const auto found = std::ranges::find_if(kept, [&test](const auto& value) { return test(*value); });
        if (found == kept.end()) {
            return nullptr;
        }
        const std::lock_guard lock(mutex_);
        const auto at = std::ranges::find(values_, *found);
        if (at != values_.end()) {
            std::rotate(values_.begin(), at, at + 1);
        }
        return *found;
    }

    void Keep(std::shared_ptr<const Value> value)
    {
        const std::lock_guard lock(mutex_);
        values_.insert(values_.begin(), std::move(value));
        if (values_.size() > capacity_) {
            values_.pop_back();
        }
    }

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<const Value>> values_;
};

}
