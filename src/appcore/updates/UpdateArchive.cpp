// Extracting an update archive into its staging folder: every entry is checked before the first
// byte is written, then written with libzip straight from the verified bytes in memory.
#include "appcore/updates/UpdateArchive.h"

#include "appcore/updates/ReleasePath.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"

#include <unicode/uchar.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Tamsel::UpdateArchive {

namespace {

namespace fs = std::filesystem;
using Orvane::Platform::PathText::Join;

// The file-type bits of a Unix mode, which archivers on Unix keep in the upper half of an entry's
// external attributes; 0 there means the archiver stored no type.
constexpr std::uint32_t TypeBits = 0170000;
constexpr std::uint32_t FileType = 0100000;
constexpr std::uint32_t FolderType = 0040000;

// PKWARE's Unix extra field: 12 fixed bytes (two times, owner and group), then the target of a
// hard or symbolic link or a device's numbers. Anything past the fixed bytes makes no plain file.
constexpr zip_uint16_t UnixField = 0x000d;
constexpr zip_uint16_t UnixFieldFixedBytes = 12;

constexpr auto FileMode = static_cast<fs::perms>(0644);
constexpr auto FolderMode = static_cast<fs::perms>(0755);

constexpr std::size_t ReadPiece = 65'536;

[[noreturn]] void Fail(std::string_view message)
{
    throw InvalidDataError(std::string(message));
}

struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

struct EntryClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryData = std::unique_ptr<zip_file_t, EntryClose>;

struct Entry {
    zip_uint64_t Index = 0;
    // Without a folder's trailing "/".
    std::string Path;
    bool Folder = false;
    zip_uint64_t Size = 0;
};

Archive Open(std::span<const unsigned char> bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // Only an opened archive owns its source.
        zip_source_free(source);
        Fail(DamagedMessage);
    }
    return Archive(archive);
}

// The entry's type from its Unix mode when it has one, else from its name.
bool IsFolder(zip_t* archive, zip_uint64_t index, bool folderName)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
        Fail(DamagedMessage);
    }
    if (system != ZIP_OPSYS_UNIX) {
        return folderName;
    }
    switch ((attributes >> 16) & TypeBits) {
    case 0:
        return folderName;
    case FolderType:
        return true;
    case FileType:
        if (folderName) {
            Fail(RefusedMessage);
        }
        return false;
    default:
        // Links, devices, fifos and sockets.
        Fail(RefusedMessage);
    }
}

bool NamesALinkTarget(zip_t* archive, zip_uint64_t index)
{
    constexpr zip_flags_t Both = ZIP_FL_CENTRAL | ZIP_FL_LOCAL;
    const zip_int16_t count = zip_file_extra_fields_count_by_id(archive, index, UnixField, Both);
    if (count < 0) {
        Fail(DamagedMessage);
    }
    for (zip_uint16_t field = 0; field < static_cast<zip_uint16_t>(count); ++field) {
        zip_uint16_t length = 0;
        if (zip_file_extra_field_get_by_id(archive, index, UnixField, field, &length, Both) == nullptr) {
            Fail(DamagedMessage);
        }
        if (length > UnixFieldFixedBytes) {
            return true;
        }
    }
    return false;
}

Entry ReadEntry(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0
        || (stat.valid & ZIP_STAT_SIZE) == 0) {
        Fail(DamagedMessage);
    }
    std::string_view name = stat.name;
    const bool folderName = name.ends_with('/');
    if (folderName) {
        name.remove_suffix(1);
    }
    if (!ReleasePath::IsPlain(name)) {
        Fail(RefusedMessage);
    }
    const bool folder = IsFolder(archive, index, folderName);
    if (NamesALinkTarget(archive, index)) {
        Fail(RefusedMessage);
    }
    return {index, std::string(name), folder, folder ? 0 : stat.size};
}

std::u32string Folded(const std::string& path)
{
    std::u32string folded = Orvane::Core::Utf16::CodePoints(path);
    for (char32_t& c : folded) {
        c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    }
    return folded;
}

// The paths of the archive and the folders above them, by their case folding: each folded path
// has one spelling and one type, and an entry of its own at most once. Folders above an entry
// may be implied by any number of entries.
class PathTable {
public:
    void Add(const Entry& entry)
    {
        for (std::size_t slash = entry.Path.find('/'); slash != std::string::npos;
             slash = entry.Path.find('/', slash + 1)) {
            Note(entry.Path.substr(0, slash), true, false);
        }
        Note(entry.Path, entry.Folder, true);
    }

private:
    struct Known {
        std::string Path;
        bool Folder = false;
        bool Listed = false;
    };

    void Note(const std::string& path, bool folder, bool listed)
    {
        const auto [place, added] = known_.try_emplace(Folded(path), Known {path, folder, listed});
        if (added) {
            return;
        }
        Known& known = place->second;
        if (known.Path != path || known.Folder != folder || (listed && known.Listed)) {
            Fail(RefusedMessage);
        }
        known.Listed = known.Listed || listed;
    }

    std::map<std::u32string, Known> known_;
};

std::vector<Entry> CheckedEntries(zip_t* archive, std::uint64_t archiveLength)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        Fail(DamagedMessage);
    }
    const std::uint64_t limit = 2 * archiveLength + SizeAllowance;
    std::uint64_t total = 0;
    PathTable paths;
    std::vector<Entry> entries;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        Entry entry = ReadEntry(archive, index);
        paths.Add(entry);
        if (entry.Size > limit - total) {
            Fail(TooLargeMessage);
        }
        total += entry.Size;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void WriteFile(zip_t* archive, const Entry& entry, const std::string& path)
{
    // Encrypted entries and unknown compression methods do not open.
    const EntryData data(zip_fopen_index(archive, entry.Index, 0));
    if (!data) {
        Fail(DamagedMessage);
    }
    Orvane::Platform::OutputFile file = Orvane::Platform::OutputFile::CreateNew(path);
    std::vector<unsigned char> piece(ReadPiece);
    zip_uint64_t written = 0;
    while (true) {
        const zip_int64_t count = zip_fread(data.get(), piece.data(), piece.size());
        if (count < 0) {
            Fail(DamagedMessage);
        }
        if (count == 0) {
            break;
        }
        written += static_cast<zip_uint64_t>(count);
        if (written > entry.Size) {
            Fail(DamagedMessage);
        }
        file.Write(std::span(piece.data(), static_cast<std::size_t>(count)));
    }
    if (written != entry.Size) {
        Fail(DamagedMessage);
    }
    // The installer swaps this folder in for the program: what it holds must be on the disk then.
    file.Flush();
    file.Close();
    fs::permissions(path, FileMode);
}

// Creates the folder of the relative path and those above it that this extraction has not made yet.
void MakeFolders(const std::string& staging, const std::string& relative, std::set<std::string>& made)
{
    std::size_t slash = relative.find('/');
    while (true) {
        const std::string folder = relative.substr(0, slash);
        if (made.insert(folder).second) {
            const std::string path = Join(staging, folder);
            Orvane::Platform::FolderCreation::CreateMissing(path);
            fs::permissions(path, FolderMode);
        }
        if (slash == std::string::npos) {
            return;
        }
        slash = relative.find('/', slash + 1);
    }
}

}

void Extract(std::span<const unsigned char> bytes, const std::string& staging)
{
    const Archive archive = Open(bytes);
    const std::vector<Entry> entries = CheckedEntries(archive.get(), bytes.size());
    std::set<std::string> made;
    for (const Entry& entry : entries) {
        if (entry.Folder) {
            MakeFolders(staging, entry.Path, made);
            continue;
        }
        const std::size_t slash = entry.Path.rfind('/');
        if (slash != std::string::npos) {
            MakeFolders(staging, entry.Path.substr(0, slash), made);
        }
        WriteFile(archive.get(), entry, Join(staging, entry.Path));
    }
}

}
