// The record of one source of marking codes (a file from disk or an order), its JSON form, the
// older separate list of them, and the taxpayer-number rules that name an organisation.
#pragma once

#include "appcore/runs/OffsetDateTime.h"
#include "core/json/JsonFwd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class HonestCodeStore;
struct HonestImport;

struct HonestFile {
    // GTIN → code keys; key or "page-image:…" → ascending 1-based pages.
    using KeyLists = std::map<std::string, std::vector<std::string>, std::less<>>;
    using PageMap = std::map<std::string, std::vector<std::int32_t>, std::less<>>;

    // 32 lower-case hex digits for files from disk, "earlier" for codes of no known source.
    std::string Id;
    std::string Name;
    OffsetDateTime Loaded;
    std::string Organisation;
    KeyLists Keys;
    // Full path on disk; empty when unknown or not a file.
    std::string Source;
    std::optional<bool> Test;
    std::string Order;
    std::string Station;
    std::string Group;
    std::string Inn;
    std::optional<PageMap> Pages;
    bool Remark = false;
    std::optional<std::int32_t> PageCount;

    // The INN, else the one found in the organisation text, else that text.
    std::string Owner() const;
    // Only files loaded from disk can be read again.
    bool Refreshable() const { return Id != "earlier" && Order.empty(); }
    std::size_t Total() const;

    bool operator==(const HonestFile&) const = default;
};

class HonestFiles {
public:
    // The legacy list's own limit; a sealed one carries the seal's 38 bytes on top.
    static constexpr std::int64_t ListLimit = 134'217'728;
    static constexpr std::int64_t SealOverhead = 38;

    struct Listing {
        std::vector<HonestFile> Records;
        bool Damaged = false;
    };

    HonestFiles() = delete;

    // A record for a file being loaded now: a new id, loaded now (UTC), no codes yet.
    static HonestFile Source(const std::string& name, const std::string& organisation, const std::string& sourcePath);

    // A Russian taxpayer number: 10 or 12 ASCII digits, not all zero, with valid check digits.
    static bool ValidInn(std::string_view text);
    // The valid INN that is the whole trimmed text or ends it after "ИНН" (any case) with an
    // optional ":" or "="; else empty.
    static std::string ManualInn(std::string_view organisation);

    // "Повреждена запись об источнике кодов" for an element that is not an object or has no
    // "keys"; MISSING_STRING for a missing required string; JsonTypeError for a member of
    // another type.
    static std::vector<HonestFile> Decode(const Orvane::Core::Json& array);
    // The JSON array text of the records, compact, members in their stored order.
    static void Encode(std::string& out, const std::vector<HonestFile>& records);

    // The legacy list "honest-files.json": a missing file is an empty list; any failure reading,
    // opening or decoding it is a damaged one. `open` turns sealed bytes into plain ones.
    static Listing Read(const std::string& path,
        const std::function<std::vector<unsigned char>(std::vector<unsigned char>, const std::string&)>& open);

    // --- The loaded files of a store (HonestFileRefresh.cpp, HonestFileLists.cpp) ---

    static constexpr const char* EarlierId = "earlier";
    static constexpr const char* EarlierName = "Загружено раньше";

    struct Refreshed {
        int Accepted = 0;
        // Codes of the previous reading gone from the file: removed while still free, else kept.
        int Removed = 0;
        int Kept = 0;
    };
    struct RefreshInput {
        std::string FileId {};
        std::string Path {};
        std::span<const std::string> Lines {};
        // Given for PDF files only.
        std::optional<HonestFile::PageMap> Pages {};
        std::optional<std::int32_t> PageCount {};
        // Gets the import's count of repeated codes already printed.
        std::function<void(int printed)> Progress {};
        std::function<void(const HonestImport&)> Observer {};
    };
    // One file of the store read again from disk, under the legacy list's lock and then the
    // store's. Every check runs before the import, so a failure changes nothing.
    static Refreshed Refresh(const RefreshInput& input, const HonestCodeStore& store);
    // The new PDF is the old one with whole pages taken out.
    static bool RemovedWholePages(const HonestFile& old, const HonestFile::PageMap& pages, std::optional<std::int32_t> pageCount);
    // Every source of the store, the "earlier" pseudo-file first when some codes belong to none.
    static std::vector<HonestFile> WithEarlier(const HonestCodeStore& store);

    struct ProductCount {
        std::string Gtin;
        int Free = 0;
        int Total = 0;
        bool operator==(const ProductCount&) const = default;
    };
    // One line per product of the record, in its order; free 0 where the store cannot tell.
    static std::vector<ProductCount> Counts(const HonestFile& record, const HonestCodeStore& store);
};

}
