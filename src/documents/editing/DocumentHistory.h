// The saved versions of one label document: a snapshot file per version, described by a managed
// store's index, at most a fixed number kept; snapshots are deleted only when provably its own.
#pragma once

#include "core/json/Json.h"
#include "documents/values/ManagedStore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

class DocumentHistory {
public:
    // The application keeps this many versions.
    static constexpr std::int32_t MaxVersions = 128;
    // 16 MiB for "index.json" and "previous.json".
    static constexpr std::int32_t IndexByteLimit = 16'777'216;

    // The history in `root`/history/`documentId`, loaded at once. "Неверная история документа"
    // when the identifier is no GUID or the limit lies outside 1 to MaxVersions.
    DocumentHistory(const std::string& root, const std::string& documentId, std::int32_t versionLimit);
    // The store's validator refers to this object.
    DocumentHistory(const DocumentHistory&) = delete;
    DocumentHistory& operator=(const DocumentHistory&) = delete;

    const std::string& Folder() const noexcept { return folder_; }
    // The owner lists the versions with SnapshotRows of its current index and shows its LoadError.
    const ManagedStore& Store() const noexcept { return store_; }
    ManagedStore& Store() noexcept { return store_; }

    // Adds the saved document as the newest version unless it equals the newest one, dropping
    // the oldest beyond the limit.
    void Append(const Orvane::Core::Json& document, const std::optional<std::string>& sessionId,
        const std::optional<std::string>& sourcePath);
    // The document of a version, an item of the current index, decoded.
    Orvane::Core::Json Read(const Orvane::Core::Json& item) const;
    // Deletes the item's snapshot only when the file's content hash is the item's "sha256".
    void RemoveOwned(const Orvane::Core::Json& item) const;

    const std::optional<std::string>& MaintenanceWarning() const noexcept { return maintenanceWarning_; }

private:
    // Used where a failure already on its way out matters more than a failed clean-up.
    void RemoveOwnedQuietly(const Orvane::Core::Json& item) const noexcept;

    std::string documentId_;
    std::string folder_;
    std::int32_t versionLimit_;
    ManagedStore store_;
    std::optional<std::string> maintenanceWarning_;
};

}
