// The store of printed label documents for exact reprints: content-addressed by hash, plain or
// sealed, loaded back only when the bytes still match their key.
#pragma once

#include "appcore/reprints/CodeVault.h"
#include "appcore/reprints/ReprintJournal.h"
#include "appcore/reprints/ReprintZiver.h"
#include "appcore/runs/PrintJob.h"
#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class ReprintDocs {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;
    // A folder of the store, or none for the program's own.
    using Folder = std::optional<std::string>;

    static constexpr std::int32_t FileLimit = 33'554'432; // 32 MiB
    static constexpr std::size_t KeyLength = 32;          // hex digits: 128 bits of SHA-256

    ReprintDocs(const CodeVault& vault, ReprintJournal& journal);

    // runtime/profile/reprint-labels under the private root.
    static std::string DefaultFolder();
    // The key of a document: the first 32 digits of the hash of its compact text.
    static std::string KeyOf(const Orvane::Core::Json& document);

    // Stores the document once under its key, sealed (".vault") or plain (".json"); a file already
    // there under that name is kept. File errors and OUTPUT_LIMIT reach the caller.
    std::string Save(const Orvane::Core::Json& document, bool sealed, const Folder& folder = {}) const;
    // One document of a print's reprint record: sealed when it carries pictures.
    struct ToSave {
        const Orvane::Core::Json* Document = nullptr;
        bool Sealed = false;
    };
    // The documents of one record stored as Save stores them, each file still published whole, with
    // one wait for the disk for them all. Losing them costs only the reprints: a file or coded
    // failure goes to the fault log and every key is then empty, so the print still goes ahead.
    std::vector<std::string> SaveForRecord(std::span<const ToSave> documents, const Folder& folder = {}) const;
    // The document under the key, the sealed file before the plain one; none for anything amiss
    // (bad key, missing or oversized file, failed opening, bytes that no longer match, not an object).
    DocumentPtr Load(std::string_view key, const Folder& folder = {}) const;
    // Moves the sealed files staged directly in the staging folder into the store, leaving a
    // staged file in place when its name is taken there.
    static void PublishStaged(const std::string& stagingFolder, const Folder& folder = {});
    // Deletes the stored documents whose keys are not kept; undeletable ones are skipped unless strict.
    static void Prune(const std::set<std::string, std::less<>>& keep, const Folder& folder, bool strict);
    // The trimmed title of the document, "Этикетка" when it has none.
    static std::string TitleOf(const Orvane::Core::Json* document);

    // Hands labels [from, to) of the run to the reprint journal when the run carries marking codes.
    // File, access, format, lookup and coded failures are swallowed: the labels are then not remembered.
    void RememberJob(const PrintJob& run, std::int32_t from, std::int32_t to) const;
    // The document that reprints the label exactly, or none when its document cannot be loaded.
    DocumentPtr Page(const ReprintZiver& record) const;

private:
    std::vector<std::string> SaveAll(std::span<const ToSave> documents, const std::string& store) const;
    void Remember(const PrintJob& run, std::int32_t from, std::int32_t to) const;

    const CodeVault& vault_;
    ReprintJournal& journal_;
};

}
