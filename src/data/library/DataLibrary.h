// The data-set library of a profile: every stored table a file of its own in the profile's "data"
// folder, listed by a managed store's index. Table files are written before an index names them and
// deleted only once neither kept index generation does, and only while they still match their digest.
#pragma once

#include "core/json/Json.h"
#include "data/TableData.h"
#include "documents/values/ManagedStore.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tamsel {

// Not safe for concurrent use: its callers use it on the UI thread. Failures carry finished Russian
// text (InvalidDataError) unless said otherwise.
class DataLibrary {
public:
    static constexpr std::int32_t MaxSets = 512;
    static constexpr std::int32_t MaxSetsPerStore = 512;
    static constexpr std::int64_t TableFileLimit = 67'108'864; // 64 MiB
    static constexpr std::int64_t StoreByteLimit = 134'217'728; // 128 MiB, all table files of one PutMany
    static constexpr std::int32_t IndexByteLimit = 16'777'216; // 16 MiB per index file
    static constexpr std::size_t MetadataCacheLimit = 512;

    // The short facts of a stored table for its source card.
    struct Metadata {
        std::optional<std::string> Sheet;
        std::int32_t Rows = 0;
        std::int32_t Columns = 0;
        // The table file's last write time; none in the cache, set by Describe.
        std::optional<std::chrono::system_clock::time_point> Saved;

        friend bool operator==(const Metadata&, const Metadata&) = default;
    };

    // One table to store: a new set, or a new table for the library entry it replaces.
    struct Element {
        TableData Table;
        // The table file, the Google Sheets link, or "integrations" for a shop's goods.
        std::string SourcePath;
        std::string Name;
        std::optional<Orvane::Core::Json> Replaces = std::nullopt;
    };

    // The library in `profileFolder`/data; its index is read at once, a damaged one leaving the
    // store's LoadError set.
    explicit DataLibrary(const std::string& profileFolder);
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;

    const std::string& Folder() const noexcept { return folder_; }
    // Its current rows are the library's entries in index order; the recovery offer reads its load
    // error and previous generation and restores that generation through it.
    const ManagedStore& Store() const noexcept { return store_; }
    ManagedStore& Store() noexcept { return store_; }

    // PutMany with one element; that element's new entry.
    Orvane::Core::Json Put(const TableData& table, const std::string& sourcePath, const std::string& name,
        const std::optional<Orvane::Core::Json>& replaces = std::nullopt);
    // Stores the tables as one publication; the new entries in input order. A name already taken
    // gets " (2)", " (3)"… Nothing is written before every element passed its checks; table files of
    // a failed publication are removed again unless its outcome is unknown (PublicationException).
    std::vector<Orvane::Core::Json> PutMany(const std::vector<Element>& elements);

    // A new set's table file written ahead of its publication, which no index names yet.
    struct WrittenTable {
        std::string Id;
        std::string File;
        std::string Digest;
    };
    // The heavy half of Put for a new set: the table checked, serialized, hashed and written to a file
    // of its own in the library's Folder(). It touches no library, so a worker may run it while the
    // library is used.
    static WrittenTable WriteNew(const std::string& folder, const TableData& table);
    // The light half: the written table published as a new set under the name (made free as PutMany
    // does); its entry. A failed publication removes the file as PutMany's does.
    Orvane::Core::Json PutWritten(const WrittenTable& written, const std::string& sourcePath, const std::string& name);

    // The entry's table, checked against its digest and read strictly; records its metadata.
    TableData Read(const Orvane::Core::Json& entry);
    // The metadata with the file's last write time; hashes the file and parses it only when its
    // digest is not cached yet. A missing file gives Read's text: since the entry check no longer
    // looks at the disk, that is how a source card learns its table file is gone.
    Metadata Describe(const Orvane::Core::Json& entry);
    // Removes the sets as one publication; nothing when no id is given.
    void RemoveMany(const std::vector<std::string>& setIds);

    // A bare file name: the id, "-", 32 lower-case hexadecimal digits, ".json".
    static bool OwnedFile(std::string_view fileName, std::string_view setId);
    // Deletes the entry's table file only when the name is owned, the file (no link on its path) is at
    // most 64 MiB and its digest is the entry's "sha256"; otherwise leaves the disk alone. I/O errors
    // pass to the caller.
    void RemoveOwned(const Orvane::Core::Json& entry) const;
    // Deletes the files of the entries the last publication dropped out of both generations.
    void Retire() const;

    // The store's check of every entry it loads or publishes: structural only, the disk is not read,
    // so that a missing table file fails its own Read and Describe and no more.
    static void CheckEntry(const Orvane::Core::Json& entry);

private:
    // A table ready to be published: its new entry and the file's bytes, none when WriteNew wrote it.
    struct StagedTable {
        Orvane::Core::Json Entry;
        std::optional<std::string> Bytes;
    };

    // Every element checked, named, serialized and given its entry, without touching the disk;
    // counts the elements that add a set.
    std::vector<StagedTable> Stage(const std::vector<Element>& elements, std::size_t& newSets) const;
    // The checks every publication of new sets passes first.
    void CheckRoom(std::size_t newSets) const;
    // Writes the table files still to write, then publishes their entries if the store is still at
    // `revision`.
    void Publish(const std::vector<StagedTable>& staged, std::int64_t revision);
    // The folder made and checked for links, the bytes written whole as its file.
    static void WriteTableFile(const std::string& folder, const std::string& file, const std::string& bytes);
    // The entry's table file, its name owned and no link on its path; "Неверное имя таблицы" otherwise.
    std::string TablePath(const Orvane::Core::Json& entry) const;
    void Remember(const std::string& digest, const TableData& table);

    std::string folder_;
    ManagedStore store_;
    std::unordered_map<std::string, Metadata> metadata_;
};

}
