// The checked entries of a workbook archive by name, and the accounted reader of one part.
#pragma once

#include "data/xlsx/AccountedXmlReader.h"
#include "data/xlsx/WorkbookArchive.h"

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Tamsel::Xlsx {

// Every entry is checked before any is read: at most 4,096 of them, safe names (no "\", ":",
// leading "/", "." or ".." segment, no symbolic link), at most 64 MiB each as declared and 256 MiB
// together, each name once. Each refusal is its InvalidDataError; nothing is decompressed.
class WorkbookParts {
public:
    explicit WorkbookParts(Orvane::Platform::InputFile file);

    bool Has(std::string_view part) const { return entries_.contains(std::string(part)); }
    // InvalidDataError "Отсутствует запись XLSX: " + the part when the archive lacks it.
    std::unique_ptr<AccountedXmlReader> Reader(
        std::string_view part, Orvane::Core::OperationAccounting& accounting, const std::stop_token& stop) const;
    // What the entry index costs a read: 2 x name + 128 per entry, and 65,536.
    std::int64_t IndexCharge() const noexcept { return indexCharge_; }

private:
    WorkbookArchive archive_;
    std::unordered_map<std::string, ArchiveEntry> entries_;
    std::int64_t indexCharge_ = 65'536;
};

}
