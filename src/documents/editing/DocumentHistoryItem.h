// One version's entry in a document history's index: building it, checking it, and where its
// snapshot lies.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel::DocumentHistoryItem {

// 64 MiB: the largest snapshot written, read or deleted.
inline constexpr std::int64_t SnapshotLimit = 67'108'864;

// The entry of a new version, its members in their written order; "createdAt" is now.
Orvane::Core::Json Make(const std::string& versionId, const std::string& documentId, const std::string& sessionId,
    const std::optional<std::string>& sourcePath, const std::string& sha256, const std::string& title);

// The snapshot file's name of a version: its identifier followed by ".ov".
std::string SnapshotName(const std::string& versionId);

// Throws an invalid-data failure (or the coded failures of ValueRules::S) unless the entry
// belongs to the document and its snapshot exists within the limit in the folder.
void Validate(const Orvane::Core::Json& item, const std::string& documentId, const std::string& folder);

// The current UTC time as "yyyy-MM-ddTHH:mm:ss.fffffff+00:00".
std::string CreatedAtNow();

}
