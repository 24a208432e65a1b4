// The ZIP archive of a workbook read with libzip straight from the open file, an entry at a time.
#pragma once

#include "platform/files/InputFile.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct zip;
struct zip_file;

namespace Tamsel::Xlsx {

struct ArchiveEntry {
    std::string Name;
    std::uint64_t Index = 0;
    // What the archive says the entry decompresses to: a bound to hold the data to, never a size
    // to allocate.
    std::uint64_t DeclaredSize = 0;
    // The upper half holds a Unix mode where the archiver wrote one.
    std::uint32_t ExternalAttributes = 0;
};

struct ArchiveFileSource;

// An entry's decompressed bytes, produced as they are asked for; nothing goes to the disk.
class EntryStream {
public:
    EntryStream(EntryStream&&) noexcept;
    EntryStream& operator=(EntryStream&&) noexcept;
    ~EntryStream();

    // Up to `buffer.size()` bytes, 0 at the end. Damaged when the data do not decompress or run
    // past the declared length (a bomb declares little and holds much); the file's read failures pass.
    std::size_t Read(std::span<unsigned char> buffer);

private:
    friend class WorkbookArchive;
    EntryStream(zip_file* file, const ArchiveEntry& entry, ArchiveFileSource& source);

    zip_file* file_;
    std::uint64_t declared_;
    std::uint64_t delivered_ = 0;
    std::string name_;
    ArchiveFileSource* source_;
};

class WorkbookArchive {
public:
    // InvalidDataError with the open message when libzip refuses the data as an archive; the
    // file's read failures pass unchanged. The archive reads the file for its whole life.
    explicit WorkbookArchive(Orvane::Platform::InputFile file);
    WorkbookArchive(const WorkbookArchive&) = delete;
    WorkbookArchive& operator=(const WorkbookArchive&) = delete;
    ~WorkbookArchive();

    std::uint64_t EntryCount() const;
    // The entry at the index of the central directory, its name as libzip gives it in UTF-8.
    ArchiveEntry Entry(std::uint64_t index) const;
    // Damaged when libzip cannot open the entry's data (an unknown method or encryption).
    EntryStream Open(const ArchiveEntry& entry) const;

private:
    std::unique_ptr<ArchiveFileSource> source_;
    zip* archive_ = nullptr;
};

}
