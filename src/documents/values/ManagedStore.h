// A private folder whose content one JSON index describes: a list of items, each with a GUID
// "id". Changes go through one read-modify-write that another running copy cannot interleave
// with; the index before the last change is kept as a previous generation and can be restored.
#pragma once

#include "core/json/Json.h"
#include "documents/values/ManagedStoreIndex.h"
#include "platform/files/LockFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class ManagedStore {
public:
    using ItemValidator = ManagedStoreIndex::ItemValidator;
    // Changes the "items" array of a working copy of the index in place.
    using Edit = std::function<void(Orvane::Core::Json& items)>;

    // Loads at once; damaged or misplaced files never throw but set LoadError.
    ManagedStore(const std::string& folder, std::int32_t itemLimit, ItemValidator validator, std::int32_t byteLimit);

    // Copies of the item objects of the index ("items" elements that are objects), in order.
    static std::vector<Orvane::Core::Json> SnapshotRows(const Orvane::Core::Json& index);
    // The item objects themselves, in order; valid while the index is.
    static std::vector<std::reference_wrapper<const Orvane::Core::Json>> Rows(const Orvane::Core::Json& index);

    // The current index: the empty store until a valid index was read or written.
    const Orvane::Core::Json& Current() const noexcept { return current_; }
    std::vector<Orvane::Core::Json> PreviousItems() const;
    // The items that left both kept generations with the last writing Mutate; empty otherwise.
    std::vector<Orvane::Core::Json> RetiredItems() const { return retired_; }
    const std::optional<std::string>& LoadError() const noexcept { return loadError_; }
    const std::optional<std::string>& MaintenanceWarning() const noexcept { return maintenanceWarning_; }
    // Counts this object's writes of the index, from 0.
    std::int64_t Revision() const noexcept { return revision_; }

    // Applies the edit and writes the index when it changed. Refused with an invalid-data failure
    // while LoadError is present, when the revision is not the expected one, when another copy
    // holds the lock or changed the files, and when the result is not a valid index or too large.
    void Mutate(const Edit& edit, std::optional<std::int64_t> expectedRevision = std::nullopt);

    // Makes the previous index current, setting the current index file aside under an
    // "unreadable-" name; allowed while LoadError is present.
    void RecoverPrevious();

private:
    void Load();
    std::string File(std::string_view name) const;
    Orvane::Platform::LockFile Lock() const;
    void UpdatePrevious(const ManagedStoreIndex::Bytes& oldIndexBytes, Orvane::Core::Json oldIndex);

    std::string folder_;
    std::int32_t itemLimit_;
    ItemValidator validator_;
    std::int32_t byteLimit_;
    Orvane::Core::Json current_;
    std::optional<std::string> currentHash_;
    std::optional<Orvane::Core::Json> previous_;
    std::optional<std::string> previousHash_;
    std::optional<std::string> loadError_;
    std::optional<std::string> maintenanceWarning_;
    std::int64_t revision_ = 0;
    std::vector<Orvane::Core::Json> retired_;
    bool usable_ = false;
};

}
