// The number ranges an output reserved in the counter file, made final or given back.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel::FieldCounterRanges {

// Over the "counters" member of a checked counter file (any of its counter forms): each counter's
// first range reserved under the export id is made final when `used` (it and every older range
// dropped, the next number kept) or given back (the counter goes back to the number before it, or
// is removed when it had none; a newer range inherits that number instead). Counters left without
// ranges become bare numbers. True when any counter held a range of the export.
bool Settle(Orvane::Core::Json& counters, std::string_view exportId, bool used);

// The counter `id` moves to `next` keeping its reservations (in the written form) and adding one
// under the export whose previous number is the one stored before (null when none was). A counter
// that already holds a range of the export is std::invalid_argument: the file could not be read back.
void Reserve(Orvane::Core::Json& counters, const std::string& id, std::int64_t next, std::string_view exportId);

}
