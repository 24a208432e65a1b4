// The recovery folder on disk: its names and limits, the root check, bounded reads of its files,
// its folder stamp and listings of its folders.
#include "documents/recovery/RecoveryFolder.h"

#include "core/GuidText.h"
#include "core/TamselError.h"
#include "core/UtcTicks.h"
#include "documents/Paths.h"
#include "documents/RuntimeArea.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/PathText.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel::RecoveryFolder {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Platform::IoError;

namespace {

std::exception_ptr Invalid(const char* message)
{
    return std::make_exception_ptr(InvalidDataError(message));
}

std::exception_ptr GrewWhileRead(const std::string& path)
{
    return std::make_exception_ptr(
        IoError(std::make_error_code(std::errc::io_error), "Файл восстановления изменился при чтении", path));
}

}

void ValidateRoot(const std::string& root)
{
    if (PathText::Absolute(root) != root || !RuntimeArea::Contains(root)) {
        throw InvalidDataError("Восстановление вне частного хранилища");
    }
    Paths::NoLinks(root);
}

std::string Stamp(const std::string& folder)
{
    if (FileSystem::Inspect(folder) != FileSystem::EntryKind::Folder) {
        return std::string(MissingStamp);
    }
    if (const auto created = FileSystem::CreationTime(folder)) {
        return std::to_string(Orvane::Core::UtcTicks(*created));
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        throw IoError::FromErrno(errno, "lstat", folder);
    }
    return "inode-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino);
}

Bytes Read(const std::string& path, std::int64_t limit)
{
    return *Paths::ReadBounded(
        path, limit, [] { return Invalid("Файл восстановления превышает предел"); }, [&] { return GrewWhileRead(path); },
        {}, false);
}

std::optional<Bytes> ReadIndex(const std::string& path)
{
    Paths::NoLinks(path);
    return Paths::ReadBounded(
        path, IndexLimit, [] { return Invalid("Файл восстановления превышает предел"); },
        [&] { return GrewWhileRead(path); }, [] { return Invalid("Вместо индекса восстановления обнаружена папка"); },
        true);
}

std::optional<std::string> ReadKept(const std::string& root)
{
    const std::string path = PathText::Join(root, KeptName);
    Paths::NoLinks(path);
    // A generation name and a little more; whatever does not fit names no generation.
    constexpr std::int64_t limit = 64;
    const auto namesNothing = [] { return Invalid("previous.kept names no generation"); };
    try {
        const std::optional<Bytes> bytes =
            Paths::ReadBounded(path, limit, namesNothing, [&] { return GrewWhileRead(path); }, namesNothing, true);
        return bytes ? std::optional(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    } catch (const InvalidDataError&) {
        return std::string();
    }
}

bool IsGenerationName(std::string_view name)
{
    constexpr std::string_view prefix = "g-";
    return name.size() == prefix.size() + 32 && name.starts_with(prefix)
        && name.substr(prefix.size()).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string NewGenerationName()
{
    return "g-" + Orvane::Core::GuidText::NewCompact();
}

std::vector<Entry> List(const std::string& folder)
{
    std::error_code failure;
    std::filesystem::directory_iterator listing(folder, failure);
    std::vector<Entry> entries;
    for (; !failure && listing != std::filesystem::directory_iterator(); listing.increment(failure)) {
        Entry entry;
        entry.name = listing->path().filename().string();
        entry.path = PathText::Join(folder, entry.name);
        struct stat info {};
        if (::lstat(entry.path.c_str(), &info) != 0) {
            throw IoError::FromErrno(errno, "lstat", entry.path);
        }
        entry.folder = S_ISDIR(info.st_mode);
        entry.size = static_cast<std::int64_t>(info.st_size);
        entry.lastWrite = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
        entries.push_back(std::move(entry));
    }
    if (failure) {
        throw IoError(failure, "list: " + failure.message() + ": " + folder, folder);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

void RemoveEmptyFolder(const std::string& folder)
{
    if (::rmdir(folder.c_str()) != 0) {
        throw IoError::FromErrno(errno, "rmdir", folder);
    }
    FileSystem::FlushEntry(folder);
}

}
