// The undo and redo container: snapshots, newest first, held within 128 entries and 64 MiB.
#pragma once

#include "core/budgets/HistoryCharges.h"
#include "core/services/TamselError.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <ranges>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Orvane::Core {

// Each entry is charged its own cost plus the pictures it holds, a picture held by several
// entries once. When a new entry does not fit, the oldest entries go; drops forced by the byte
// budget are counted so that the owner can tell the user that undo steps were lost.
// Not synchronised: used by the thread that owns the edited value.
template <typename T>
class BoundedHistory {
public:
    // The entry's own size in bytes, without its pictures.
    using CostFunction = std::function<std::int64_t(const T&)>;
    // The picture texts the entry holds.
    using PictureFunction = std::function<std::vector<PictureText>(const T&)>;

    static constexpr std::size_t MaxEntries = 128;
    static constexpr std::int64_t MaxBytes = 67'108'864; // 64 MiB

    // Without a picture function, entries have no pictures.
    explicit BoundedHistory(CostFunction cost, PictureFunction pictures = {})
        : cost_(std::move(cost)), pictures_(std::move(pictures))
    {
    }

    static std::int64_t Cost(const std::string& text) { return HistoryCharges::Cost(text); }

    void Push(T value)
    {
        const std::int64_t own = cost_(value);
        if (own < 0) {
            // A negative size would let the total understate what the history holds.
            throw std::invalid_argument("History entry cost is negative");
        }
        auto pictures = pictures_ ? charges_.Measure(pictures_(value)) : std::vector<ChargedPicture>{};
        if (HistoryCharges::ExceedsAlone(own, pictures, MaxBytes)) {
            Clear();
            ++forcedDrops_;
            return;
        }
        while (!entries_.empty()) {
            // Both terms are at most MaxBytes here, so the sum cannot overflow.
            const bool fits = own + charges_.Total() + charges_.Uncharged(pictures) <= MaxBytes;
            if (entries_.size() < MaxEntries && fits) {
                break;
            }
            // Dropping for the 129th entry is the ordinary sliding window, not a loss to report.
            if (entries_.size() < MaxEntries) {
                ++forcedDrops_;
            }
            DropOldest();
        }
        charges_.Charge(own, pictures);
        entries_.push_front(Entry{std::move(value), own, std::move(pictures)});
    }

    // The newest value; InvalidOperationError "Empty history" when there is none.
    const T& Peek() const
    {
        RequireEntries();
        return entries_.front().value;
    }

    // Removes and returns the newest value, releasing its charges.
    T Pop()
    {
        RequireEntries();
        Entry newest = std::move(entries_.front());
        entries_.pop_front();
        charges_.Release(newest.own, newest.pictures);
        return std::move(newest.value);
    }

    // Empties the history; the forced-drop counter stays as it was.
    void Clear()
    {
        entries_.clear();
        charges_.Reset();
    }

    std::size_t Count() const noexcept { return entries_.size(); }
    bool Empty() const noexcept { return entries_.empty(); }
    // Drops forced by the byte budget, plus one for each oversized value; never reset.
    std::int32_t ForcedDrops() const noexcept { return forcedDrops_; }
    // The bytes charged: own costs of all entries plus each distinct picture once.
    std::int64_t Total() const noexcept { return charges_.Total(); }
    std::size_t PictureCount() const noexcept { return charges_.PictureCount(); }

    // The values, newest first. Changing a value leaves its charges as measured when pushed.
    auto Values() { return entries_ | std::views::transform([](Entry& entry) -> T& { return entry.value; }); }
    auto Values() const
    {
        return entries_ | std::views::transform([](const Entry& entry) -> const T& { return entry.value; });
    }

private:
    struct Entry {
        T value;
        std::int64_t own;
        std::vector<ChargedPicture> pictures;
    };

    void RequireEntries() const
    {
        if (entries_.empty()) {
            throw Tamsel::InvalidOperationError("Empty history");
        }
    }

    void DropOldest()
    {
        charges_.Release(entries_.back().own, entries_.back().pictures);
        entries_.pop_back();
    }

    CostFunction cost_;
    PictureFunction pictures_;
    std::deque<Entry> entries_;
    HistoryCharges charges_;
    std::int32_t forcedDrops_ = 0;
};

}
