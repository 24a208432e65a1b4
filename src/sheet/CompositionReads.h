// Typed reads of composition values that fail with the JSON library's own type error.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::SheetComposition::CompositionReads {

// The value under `key`, nullptr when the node is no object, the key is absent or its value null.
const Core::Json* NonNull(const Core::Json& node, std::string_view key);

// A JSON integer within 32 bits; anything else fails with a type error.
std::int32_t Int32(const Core::Json& value);
// The node itself when it is an object (or array); a type error otherwise.
const Core::Json& Object(const Core::Json& value);
const Core::Json& Array(const Core::Json& value);
bool Boolean(const Core::Json& value);

// The object's member that must exist (a type error names it otherwise).
const Core::Json& At(const Core::Json& node, std::string_view key);
Core::Json& At(Core::Json& node, std::string_view key);

// The "sourceCategory" of a placement or source; "native" when missing or null.
std::string Category(const Core::Json& placementOrSource);

// A cell key of "placements" read back as its index: the canonical decimal text of a 32-bit
// integer, none otherwise ("07", "+7", " 7" and "7.0" are not keys).
std::optional<std::int32_t> CellKey(const std::string& key);

}
