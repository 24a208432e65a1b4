// The bounded undo and redo stacks of a composition: whole values with their page identities.
#pragma once

#include "core/Json.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Orvane::SheetComposition {

struct HistoryEntry {
    Core::Json value;
    std::vector<std::string> pageIds;
};

// At most 128 entries and 64 MiB of cost; the oldest entries go first. Entries share nothing,
// so each is charged its own cost only.
class CompositionHistory {
public:
    static constexpr std::size_t MaxEntries = 128;
    static constexpr std::int64_t MaxBytes = 67'108'864;

    // An entry that alone costs more than the budget empties the history and is not kept.
    void Push(HistoryEntry entry, std::int64_t cost);
    // The newest entry; the history must not be empty (InvalidOperationError "Empty history").
    HistoryEntry Pop();
    void Clear();

    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }
    std::int64_t TotalBytes() const { return total_; }
    // Entries the byte budget pushed out (not the ordinary slide past 128 entries).
    std::int32_t ForcedDrops() const { return forcedDrops_; }

private:
    struct Stored {
        HistoryEntry entry;
        std::int64_t cost;
    };
    std::deque<Stored> entries_; // newest at the front
    std::int64_t total_ = 0;
    std::int32_t forcedDrops_ = 0;
};

}
