// Which printer the user last chose for each label size: runtime/profile/print-targets.json, read
// afresh for every lookup and every change, and never a reason for a print to fail.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

// A value: the file's whole tree, unknown keys included, so that a change keeps them.
class PrintTargetMemory {
public:
    // A file this large or larger is not read; a write larger than WriteLimit is dropped.
    static constexpr std::int64_t ReadLimit = 262'144;
    static constexpr std::int32_t WriteLimit = 1'048'576;
    // Appended to a size key for printing the labels on sheets.
    static constexpr const char* SheetSuffix = "@a4";

    explicit PrintTargetMemory(Orvane::Core::Json root) : root_(std::move(root)) {}

    // Paths::At("runtime/profile/print-targets.json").
    static std::string FilePath();

    // The file's tree when it is an object with "labels" and "sizes" objects; otherwise (missing,
    // too large, damaged, unreadable) a new tree with version 1 and both objects empty.
    static PrintTargetMemory Read(const std::string& path = FilePath());

    // Width "x" height, each in millimetres rounded to one decimal (halves to even) and written
    // in the shortest invariant form that reads back exactly: "58x40", "57.6x40".
    static std::string SizeKey(double widthMm, double heightMm);
    // SizeKey, with SheetSuffix for sheets.
    static std::string FullKey(double widthMm, double heightMm, bool forSheets);

    // The queue name remembered for the size, or none.
    std::optional<std::string> Size(double widthMm, double heightMm, bool forSheets) const;
    // Every (full key, queue name) of "chosen" in the file's order, empty names left out.
    std::vector<std::pair<std::string, std::string>> All() const;

    // Remembers the queue under the full key, or forgets the key with none, and writes the file
    // whole. Input/output, access and coded failures of the write are dropped: remembering a
    // choice must never stop a print.
    static void Store(const std::string& fullKey, const std::optional<std::string>& queue,
        const std::string& path = FilePath());

    const Orvane::Core::Json& Root() const noexcept { return root_; }

private:
    // The queue name of one "chosen" entry; none unless it is a JSON string.
    std::optional<std::string> Chosen(const std::string& fullKey) const;

    Orvane::Core::Json root_;
};

}
