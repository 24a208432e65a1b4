// The entry checks of a workbook archive, made on the central directory before any part is read.
#include "data/xlsx/WorkbookParts.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

namespace Tamsel::Xlsx {

namespace {

// Vets the central directory of an XLSX archive while the object is constructed, then hands out
// readers for the accepted parts. The constructor walks the entries once, refusing a bad path, an
// excessive declared size or a repeated name, and files the rest in entries_ under their exact
// names. Reader later opens a part from that map, so a part is reachable only if the whole
// directory passed. The same walk adds up indexCharge_.
constexpr std::uint64_t MaxEntries = 4'096;
constexpr std::uint64_t MaxEntryBytes = 67'108'864;
constexpr std::uint64_t MaxArchiveBytes = 268'435'456;

constexpr const char* TooManyEntries = "Внутри файла XLSX больше 4 096 записей. Сохраните нужные листы отдельными файлами "
                                       "и повторите импорт.";
constexpr const char* UnsafePath = "Книгу нельзя открыть: внутри файла XLSX есть небезопасный путь. Сохраните нужный "
                                   "лист как новую книгу или файл CSV.";
// The text repeats MaxEntryBytes (64 x 1024 x 1024) and MaxArchiveBytes in words, so they change
// together.
constexpr const char* TooLarge = "Распакованная книга XLSX слишком велика: до 64 МиБ на одну часть и до 256 МиБ на всю "
                                 "книгу. Сохраните нужный лист отдельно или разделите его на части.";
constexpr const char* RepeatedEntry = "Внутри файла XLSX повторяется одна запись. Откройте книгу в Excel и сохраните "
                                      "новую копию.";
constexpr const char* MissingEntry = "Отсутствует запись XLSX: ";

// The Unix mode in the upper half of the external attributes; S_IFLNK there is a symbolic link.
constexpr std::uint32_t TypeBits = 0xF000;
constexpr std::uint32_t SymbolicLinkType = 0xA000;

bool Unsafe(const ArchiveEntry& entry)
{
    const std::string_view name = entry.Name;
    // The mode is the upper 16 bits: attributes 0xA1FF0000 give 0xA1FF, masked to 0xA000, a link.
    if (name.find_first_of("\\:") != std::string_view::npos || name.starts_with('/')
        || ((entry.ExternalAttributes >> 16) & TypeBits) == SymbolicLinkType) {
        return true;
    }
    // Whole segments are compared, so "xl/../a" is refused while "a..b" passes. After the last
    // segment end is the name's length, and start steps past it to end the loop.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        if (segment == "." || segment == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}

WorkbookParts::WorkbookParts(Orvane::Platform::InputFile file) : archive_(std::move(file))
{
    const std::uint64_t count = archive_.EntryCount();
    if (count > MaxEntries) {
        throw InvalidDataError(TooManyEntries);
    }
    std::uint64_t declaredTotal = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        ArchiveEntry entry = archive_.Entry(i);
        if (Unsafe(entry)) {
            throw InvalidDataError(UnsafePath);
        }
        // Each size is bounded before the sum, so the sum cannot wrap.
        if (entry.DeclaredSize > MaxEntryBytes || (declaredTotal += entry.DeclaredSize) > MaxArchiveBytes) {
            throw InvalidDataError(TooLarge);
        }
        // "xl/workbook.xml" has 15 UTF-16 units and adds 2 x 15 + 128 = 158.
        indexCharge_ += 2 * static_cast<std::int64_t>(Orvane::Core::Utf16::Length(entry.Name)) + 128;
        // The key needs its own copy, because the entry, name included, is moved in the same call.
        std::string name = entry.Name;
        if (!entries_.try_emplace(std::move(name), std::move(entry)).second) {
            throw InvalidDataError(RepeatedEntry);
        }
    }
}

std::unique_ptr<AccountedXmlReader> WorkbookParts::Reader(
    std::string_view part, Orvane::Core::OperationAccounting& accounting, const std::stop_token& stop) const
{
    const auto found = entries_.find(std::string(part));
    if (found == entries_.end()) {
        throw InvalidDataError(MissingEntry + std::string(part));
    }
    return std::make_unique<AccountedXmlReader>(archive_.Open(found->second), accounting, stop);
}

}
