// The values crash recovery is written from and read back into: the open tabs given to a write,
// the tabs and index of a generation read back, and the captured state of the recovery folder.
#pragma once

#include "core/json/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

// One open tab as a recovery write sees it.
class RecoveryDocument {
public:
    using CurrentDocument = std::function<Orvane::Core::Json()>;

    // std::invalid_argument naming "current" when the callback is empty.
    RecoveryDocument(bool hasDocument, CurrentDocument current, std::optional<std::string> path, bool dirty,
        std::optional<std::string> boundHash);

    bool HasDocument() const noexcept { return hasDocument_; }
    // The document to save, asked for only when the tab is written.
    Orvane::Core::Json Current() const { return current_(); }
    const std::optional<std::string>& Path() const noexcept { return path_; }
    bool Dirty() const noexcept { return dirty_; }
    const std::optional<std::string>& BoundHash() const noexcept { return boundHash_; }

private:
    bool hasDocument_;
    CurrentDocument current_;
    std::optional<std::string> path_;
    bool dirty_;
    std::optional<std::string> boundHash_;
};

struct RecoveryWorkspace {
    std::string Id; // the tab's session identifier
    RecoveryDocument Document;
};

struct RecoveredTab {
    std::string Id;
    Orvane::Core::Json Document;
    std::optional<std::string> Path;
    bool Dirty = false;
    std::optional<std::string> BoundHash;

    bool operator==(const RecoveredTab&) const = default;
};

struct RecoveryRecord {
    std::string Generation;
    std::optional<std::string> Active;
    std::vector<RecoveredTab> Tabs; // empty when the snapshots were not read
    Orvane::Core::Json Index;
    std::optional<std::string> RawHash; // ValueRules::Hash of the index bytes

    bool operator==(const RecoveryRecord&) const = default;
};

// What a folder held when it was captured; acting on it later first checks nothing changed since.
struct RecoveryContext {
    using Bytes = std::vector<unsigned char>;

    std::string Root;
    std::string Stamp; // the root folder's creation ticks, or "missing"
    std::optional<Bytes> Current;
    std::optional<Bytes> Previous;
    std::string Fingerprint; // of the generation folders the two indexes name
};

struct RecoveryResetResult {
    bool Published = false;
    std::string IndexHash;
    std::string Message;
    std::vector<std::string> Preserved;
};

}
