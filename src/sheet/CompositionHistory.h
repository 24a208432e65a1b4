// The bounded undo and redo stacks of a composition: whole values with their page identities.
#pragma once

#include "core/budgets/BoundedHistory.h"
#include "core/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::SheetComposition {

struct HistoryEntry {
    Core::Json value;
    std::vector<std::string> pageIds;
    // Measured when the entry is made: entries share nothing, so each is charged this alone.
    std::int64_t cost = 0;
    // The compact text size of the value (CautiousJson::CompactSize), which becomes current again on undo.
    std::size_t textBytes = 0;
};

// At most 128 entries and 64 MiB of cost; the oldest entries go first.
using CompositionHistory = Core::BoundedHistory<HistoryEntry>;

inline CompositionHistory NewCompositionHistory()
{
    return CompositionHistory([](const HistoryEntry& entry) { return entry.cost; });
}

}
