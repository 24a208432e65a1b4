// The content of the marking-code store in memory: products with their codes, the journals, the
// open export reservations and the loaded-file records.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/ReprintJob.h"
#include "appcore/runs/OffsetDateTime.h"
#include "core/json/Json.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tamsel {

// One marking code.
struct HonestCodeStore::Entry {
    // Emptied once retention erased the text; the key stays.
    std::string Code;
    // "free", "reserved" or "printed"; a reserved code is written as "free" with its job.
    std::string State = "free";
    // The print job or export holding a reserved code; set exactly when State is "reserved".
    std::string Job;
    std::string ExportId;
    std::string Owner;
    std::string PrintedJob;
    std::string Computer;
    // "", "taken", "out" or "returning".
    std::string Pool;
    std::string PoolJob;
    bool Test = false;
    bool Conflict = false;
    bool Remark = false;
    std::optional<OffsetDateTime> PrintedAt;

    // Free, neither test nor conflict, and taken from the pool in a pooled store (not shared in
    // another one). `pooled` is the content's Pooled().
    bool Available(bool pooled) const;

    bool operator==(const Entry&) const = default;
};

// Store key → entry in the order the keys were added, found through a hash index. The index
// looks at the keys where the entries keep them (a deque never moves its elements), so a key is
// held once; a copy builds its own index.
class HonestCodeStore::EntryMap {
public:
    using Item = std::pair<std::string, Entry>;

    EntryMap() = default;
    EntryMap(const EntryMap& other);
    EntryMap& operator=(const EntryMap& other);
    EntryMap(EntryMap&&) noexcept = default;
    EntryMap& operator=(EntryMap&&) noexcept = default;

    std::size_t size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    auto begin() noexcept { return items_.begin(); }
    auto end() noexcept { return items_.end(); }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }

    Entry* Find(std::string_view key);
    const Entry* Find(std::string_view key) const;
    // The entry's place in the map's order.
    std::optional<std::size_t> Position(std::string_view key) const;
    // Adds the entry at the end; false (and nothing added) when the key is present.
    bool Add(std::string key, Entry entry);
    void Reserve(std::size_t count);
    // Removes the entries `remove(key, entry)` holds for, the others keeping their order; gives how
    // many went.
    template <typename Predicate> std::size_t RemoveIf(Predicate&& remove)
    {
        const std::size_t before = items_.size();
        std::erase_if(items_, [&remove](const Item& item) { return remove(item.first, item.second); });
        if (items_.size() != before) {
            Reindex();
        }
        return before - items_.size();
    }

    bool operator==(const EntryMap& other) const { return items_ == other.items_; }

private:
    // The entries moved: every view of the index is made again.
    void Reindex();

    std::deque<Item> items_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

struct HonestCodeStore::Product {
    static constexpr const char* DefaultName = "Название не указано";

    std::string Gtin;
    std::string Name = DefaultName;
    EntryMap Codes;

    bool operator==(const Product&) const = default;
};

struct HonestCodeStore::JournalLine {
    OffsetDateTime At;
    std::string Text;

    bool operator==(const JournalLine&) const = default;
};

// An export that holds codes until its file is published or its codes are returned.
struct HonestCodeStore::ExportReservation {
    // Fully qualified path of the exported file.
    std::string File;
    // Upper-case hex SHA-256 of the exported content.
    std::string Digest;
    // Its Id is the export id.
    ReprintJob History;
    // A staging file name beside File (".tamsel-" + 32 hex digits + ".tmp").
    std::optional<std::string> Staging;
    bool Returning = false;
    std::vector<std::string> RetryFiles;

    bool operator==(const ExportReservation&) const = default;
};

// One read of the store, owned by whoever read it (or shared read-only through the cache).
struct HonestCodeStore::Data {
    std::string Organisation;
    // The shared pool's section, owned by the pool and copied whole.
    std::optional<Orvane::Core::Json> Pool;
    std::vector<HonestFile> Files;
    std::set<std::string, std::less<>> RemovedLegacyFiles;
    std::vector<Product> Products;
    // Oldest first.
    std::vector<JournalLine> Journal;
    std::vector<ReprintJob> Reprint;
    std::vector<ReprintJob> PendingPrints;
    std::map<std::string, ExportReservation, std::less<>> Exports;
    // The earliest moment a printed code passes the retention limit; never stored.
    std::chrono::system_clock::time_point RetentionDue = std::chrono::system_clock::time_point::max();
    // The retention's file work failed at this read: the content is as parsed and never cached.
    bool RetentionPending = false;

    // The pool section has a non-null "salt" and is not switched off by "active": false.
    bool Pooled() const;

    bool operator==(const Data&) const = default;
};

}
