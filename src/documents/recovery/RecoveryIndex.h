// The index of one recovery generation: strict parsing, the full check of its entries and
// snapshots (decoding), and the index a write builds.
#pragma once

#include "core/json/Json.h"
#include "documents/recovery/RecoveryRecords.h"

#include <optional>
#include <span>
#include <string>

namespace Tamsel::RecoveryIndex {

// The index object of the bytes; invalid-data failures for too many bytes, a repeated name or
// a root that is not an object.
Orvane::Core::Json Parse(std::span<const unsigned char> bytes);

// The record the index bytes describe. With `readSnapshots`, every snapshot of the generation
// folder under `root` is read, its hash checked and its document decoded into the tabs.
RecoveryRecord Decode(const std::string& root, std::span<const unsigned char> bytes, bool readSnapshots);

// std::invalid_argument naming the field when a tab could not be read back from the index it
// would be written into: an identifier that is no hyphenated GUID, a path that is not fully
// qualified, a bound hash that is not 64 lower-case hexadecimal digits.
void CheckWritable(const std::string& id, const RecoveryDocument& document);

// One session entry of a snapshot just written, members in their stored order.
Orvane::Core::Json Session(const std::string& id, const RecoveryDocument& document, const std::string& sha256);

// A whole index, members in their stored order; `active` none writes null.
Orvane::Core::Json Build(
    const std::string& generation, const std::optional<std::string>& active, Orvane::Core::Json sessions);

}
