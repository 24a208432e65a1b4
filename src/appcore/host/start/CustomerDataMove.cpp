// The one-time move of the legacy data folder into the private root's place.
#include "appcore/host/start/CustomerDataMove.h"

#include "core/digests/Sha256.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace Tamsel::CustomerDataMove {

namespace fs = std::filesystem;
namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;

namespace {

constexpr const char* LegacyFolder = "Orvane";
constexpr const char* StagingSuffix = ".moving";

// Links count as no folder here: symlink_status looks at the entry itself, where status would
// follow a link and report the folder it leads to.
bool IsRealFolder(const fs::directory_entry& entry)
{
    return entry.symlink_status().type() == fs::file_type::directory;
}

// Removes the tree when it holds folders only, deepest first, each as an empty folder: a file
// (or a link, which may lead to one) found anywhere keeps everything.
void RemoveIfWithoutFiles(const fs::path& target)
{
    // The folders are gathered before anything is removed, so a file met late in the walk still
    // leaves the whole tree as it was.
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(target)) {
        if (!IsRealFolder(entry)) {
            return;
        }
        folders.push_back(entry.path());
    }
    // A folder's path is longer than its parent's, so sorting by length puts children first:
    // "x/a/b" goes before "x/a". The target itself is appended last, when it is already empty.
    std::ranges::stable_sort(folders, std::ranges::greater {}, [](const fs::path& path) { return path.native().size(); });
    folders.push_back(target);
    for (const fs::path& folder : folders) {
        fs::remove(folder);
    }
}

}

void Run(const std::string& target, const AfterCopy& afterCopy)
{
    const std::string legacy = PathText::Join(PathText::Parent(PathText::Absolute(target)), LegacyFolder);
    if (!FileSystem::FolderExists(legacy)) {
        return;
    }
    // HasLink compares path lengths against this root, so the root must have the same absolute
    // form as the entries walked below it.
    const std::string source = Paths::RealPath(legacy);
    if (FileSystem::FolderExists(target)) {
        RemoveIfWithoutFiles(target);
    }
    // Whatever still stands at the target, be it a file, a link or a folder that kept its files,
    // ends the move without a change.
    if (FileSystem::Inspect(target) != FileSystem::EntryKind::Missing) {
        return;
    }
    const std::string staging = target + StagingSuffix;
    // A leftover from an interrupted attempt must go first, since Copy refuses to overwrite a file
    // that exists.
    fs::remove_all(staging);
    try {
        Copy(source, staging);
        if (afterCopy) {
            afterCopy(staging);
        }
        // Checked before the rename, so the target's name appears only once each file has matched.
        Verify(staging, source);
        FileSystem::Replace(staging, target);
    } catch (...) {
        // The failure that matters is the one passed on; a staging folder left behind is removed
        // before the next attempt.
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        throw;
    }
}

void Copy(const std::string& source, const std::string& destination)
{
    fs::create_directories(destination);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const fs::path copy = fs::path(destination) / entry.path().filename();
        // Links must be skipped before the branch below: IsRealFolder is false for them, so
        // copy_file would follow the link and copy what it leads to.
        if (entry.is_symlink()) {
            continue;
        }
        if (IsRealFolder(entry)) {
            Copy(entry.path(), copy);
        } else {
            fs::copy_file(entry.path(), copy, fs::copy_options::none);
        }
    }
}

void Verify(const std::string& staging, const std::string& source)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (IsRealFolder(entry) || HasLink(entry.path(), source)) {
            continue;
        }
        // Names are compared exactly: on a case-sensitive file system the copy carries the same names.
        const std::string relative = entry.path().lexically_relative(source).generic_string();
        const std::string copy = PathText::Join(staging, relative);
        // The order matters: the kind is tested first because file_size would throw for a missing
        // copy, which is to be reported as a mismatch, and the two hashes are read only when the
        // lengths agree.
        const bool same = FileSystem::Inspect(copy) == FileSystem::EntryKind::File
            && fs::file_size(copy) == fs::file_size(entry.path()) && Hash(copy) == Hash(entry.path());
        if (!same) {
            throw Orvane::Platform::IoError(
                std::make_error_code(std::errc::io_error), MismatchMessage + relative, entry.path());
        }
    }
}

// Climbs from the entry towards the root and stops at the root's length, without inspecting the
// root itself. With root "/d/Orvane" (9 characters), "/d/Orvane/a/b" and "/d/Orvane/a" are
// inspected. Only lengths are compared, so the entry must lie below the root.
bool HasLink(const std::string& entry, const std::string& root)
{
    for (std::string path = PathText::Absolute(entry); path.size() > root.size(); path = PathText::Parent(path)) {
        if (FileSystem::Inspect(path) == FileSystem::EntryKind::Link) {
            return true;
        }
    }
    return false;
}

std::string Hash(const std::string& path)
{
    Orvane::Platform::InputFile file = Orvane::Platform::InputFile::Open(path);
    Orvane::Core::Sha256 digest;
    std::array<unsigned char, 65536> buffer {};
    for (std::size_t read = file.Read(buffer); read != 0; read = file.Read(buffer)) {
        digest.Update(std::span(buffer.data(), read));
    }
    return digest.Final();
}

}
