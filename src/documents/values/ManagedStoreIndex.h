// The index file of a managed store: {"version": 1, "items": [...]}, each item an object with a
// GUID "id" unique in the index, everything else checked by the store's owner.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::ManagedStoreIndex {

using Bytes = std::vector<unsigned char>;
// Throws when the owner does not accept the item.
using ItemValidator = std::function<void(const Orvane::Core::Json& item)>;

// The index of an empty store.
Orvane::Core::Json Empty();

// The file's bytes, none when missing; invalid-data failures when too large, grown while read or a folder.
std::optional<Bytes> Read(const std::string& path, std::int32_t byteLimit);

// The strictly read and checked index of the bytes, its two members in their written order.
Orvane::Core::Json Parse(const Bytes& bytes, std::int32_t byteLimit, std::int32_t itemLimit, const ItemValidator& validator);

// The index with its two members in their written order; invalid-data failures for a shape
// other than version 1 with at most itemLimit items, for an item without a unique GUID "id",
// and whatever the validator throws.
Orvane::Core::Json Checked(const Orvane::Core::Json& index, std::int32_t itemLimit, const ItemValidator& validator);

}
