// The bounded undo and redo stacks of a composition.
#include "sheet/CompositionHistory.h"

#include "core/TamselError.h"

#include <utility>

namespace Orvane::SheetComposition {

void CompositionHistory::Push(HistoryEntry entry, std::int64_t cost)
{
    // An entry too large to store also clears the older ones; if they stayed, the next Pop would
    // jump over the step that could not be recorded.
    if (cost > MaxBytes) {
        Clear();
        ++forcedDrops_;
        return;
    }
    while (!entries_.empty() && (entries_.size() >= MaxEntries || cost + total_ > MaxBytes)) {
        // Only drops caused by the byte limit are counted, not those made because the stack
        // already holds MaxEntries.
        if (entries_.size() < MaxEntries) {
            ++forcedDrops_;
        }
        total_ -= entries_.back().cost;
        entries_.pop_back();
    }
    total_ += cost;
    entries_.push_front({std::move(entry), cost});
}

HistoryEntry CompositionHistory::Pop()
{
    if (entries_.empty()) {
        throw Tamsel::InvalidOperationError("Empty history");
    }
    Stored newest = std::move(entries_.front());
    entries_.pop_front();
    total_ -= newest.cost;
    return std::move(newest.entry);
}

void CompositionHistory::Clear()
{
    entries_.clear();
    total_ = 0;
}

}
