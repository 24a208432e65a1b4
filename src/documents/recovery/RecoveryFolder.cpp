// The recovery folder on disk: its names and limits, the root check, bounded reads of its files,
// its folder stamp and listings of its folders.
#include "documents/recovery/RecoveryFolder.h"

#include "core/measures/UtcTicks.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "documents/paths/RuntimeArea.h"
#include "platform/files/FileSystem.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <filesystem>

namespace Tamsel::RecoveryFolder {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Platform::IoError;

namespace {

// Returns the error instead of throwing it, because Paths::ReadBounded takes callbacks that supply
// the exception for each kind of failure.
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
    // The root must already equal its own absolute form. A path that would need rewriting is
    // refused, not corrected, so the text joined and compared later is the text checked here.
    if (PathText::Absolute(root) != root || !RuntimeArea::Contains(root)) {
        throw InvalidDataError("Восстановление вне частного хранилища");
    }
    Paths::NoLinks(root);
}

std::string Stamp(const std::string& folder)
{
    // Anything that is not a folder, a plain file included, counts as missing.
    if (FileSystem::Inspect(folder) != FileSystem::EntryKind::Folder) {
        return std::string(MissingStamp);
    }
    if (const auto created = FileSystem::CreationTime(folder)) {
        return std::to_string(Orvane::Core::UtcTicks(*created));
    }
    const FileSystem::EntryStatus status = FileSystem::Status(folder);
    // The "inode-" prefix keeps this form from ever equalling a stamp made of ticks.
    return "inode-" + std::to_string(status.Device) + "-" + std::to_string(status.Inode);
}

Bytes Read(const std::string& path, std::int64_t limit)
{
    // The final false makes a missing file an error, so the result can be dereferenced. ReadIndex
    // passes true there and hands the empty optional on to its caller.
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

// Three results have to be told apart: none when there is no file, an empty text when the file
// cannot hold a name, and otherwise the text as it stands. That text is not checked here: a name
// takes 34 characters, yet anything up to 64 bytes is returned.
std::optional<std::string> ReadKept(const std::string& root)
{
    const std::string path = PathText::Join(root, KeptName);
    Paths::NoLinks(path);
    // A generation name and a little more; whatever does not fit names no generation.
    constexpr std::int64_t limit = 64;
    // Serves for both a file that is too long and a folder in its place. The catch below turns
    // this error into the empty text, while a file that grew during the read raises an IoError,
    // which passes through.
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
    // The length, 2 + 32 = 34, is compared first, so substr never starts beyond the end of a short
    // name. Upper-case digits are refused.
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
    // An error on opening or on advancing ends the loop and is reported after it, so a partial
    // listing is never returned as a complete one.
    for (; !failure && listing != std::filesystem::directory_iterator(); listing.increment(failure)) {
        Entry entry;
        entry.name = listing->path().filename().string();
        entry.path = PathText::Join(folder, entry.name);
        const FileSystem::EntryStatus status = FileSystem::Status(entry.path);
        entry.folder = status.Kind == FileSystem::EntryKind::Folder;
        entry.size = status.Size;
        entry.lastWrite = status.LastWrite;
        entries.push_back(std::move(entry));
    }
    if (failure) {
        throw IoError(failure, "list: " + failure.message() + ": " + folder, folder);
    }
    // Directory iteration has no guaranteed order, and the fingerprint joins its lines in the
    // order given here.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

void RemoveEmptyFolder(const std::string& folder)
{
    // The removal has to come first, since it is what the flush makes durable.
    FileSystem::RemoveEmptyFolder(folder);
    FileSystem::FlushEntry(folder);
}

}
