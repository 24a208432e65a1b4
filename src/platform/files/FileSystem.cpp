// The file-system calls the storage layer relies on, over POSIX: links, entry kinds, durable
// replacing renames, removal of files and empty folders, the read-only attribute and entry times.
#include "platform/files/FileSystem.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/PathText.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::Platform::FileSystem {

namespace {

// A missing entry, a path below a file, a dangling link and a loop of links all mean that nothing
// usable is there. Other failures, such as a folder that may not be searched, leave the question
// open and throw.
std::optional<struct stat> StatFollowing(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) {
            return std::nullopt;
        }
        throw IoError::FromErrno(errno, "stat", path);
    }
    return info;
}

struct stat StatExisting(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        throw IoError::FromErrno(errno, "stat", path);
    }
    return info;
}

// Adding before converting keeps the fraction, also for times before 1970: -1 second and 500000000
// nanoseconds give half a second before the epoch. The cast fits the sum to whatever tick the
// system clock has.
std::chrono::system_clock::time_point TimePoint(std::int64_t seconds, std::int64_t nanoseconds)
{
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

// A link can only show up when the mode comes from lstat; stat would already have followed it.
EntryKind KindOf(mode_t mode)
{
    if (S_ISLNK(mode)) {
        return EntryKind::Link;
    }
    if (S_ISDIR(mode)) {
        return EntryKind::Folder;
    }
    return S_ISREG(mode) ? EntryKind::File : EntryKind::Other;
}

// Syncing a folder makes the names in it durable, not the contents of the files they name.
void FlushFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw IoError::FromErrno(errno, "open folder", folder);
    }
    FileDescriptor handle(fd, folder);
    if (fsync(handle.Get()) != 0) {
        throw IoError::FromErrno(errno, "fsync folder", folder);
    }
    handle.Close();
}

}

EntryKind Inspect(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        // ELOOP is not listed here, unlike in StatFollowing: lstat does not follow the last part,
        // so a loop can only lie in the folders above and is thrown.
        if (errno == ENOENT || errno == ENOTDIR) {
            return EntryKind::Missing;
        }
        throw IoError::FromErrno(errno, "lstat", path);
    }
    return KindOf(info.st_mode);
}

// Links are followed, and every failure gives false, so a missing file and a forbidden one look
// the same.
bool Readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

EntryStatus Status(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        throw IoError::FromErrno(errno, "lstat", path);
    }
    return EntryStatus {KindOf(info.st_mode), static_cast<std::int64_t>(info.st_size),
        TimePoint(info.st_mtim.tv_sec, info.st_mtim.tv_nsec), static_cast<std::uint64_t>(info.st_dev),
        static_cast<std::uint64_t>(info.st_ino)};
}

bool FolderExists(const std::string& path)
{
    const std::optional<struct stat> info = StatFollowing(path);
    return info && S_ISDIR(info->st_mode);
}

// Devices, sockets and pipes count as well. For a dangling link both this and FolderExists give
// false, while Inspect still reports a Link.
bool FileExists(const std::string& path)
{
    const std::optional<struct stat> info = StatFollowing(path);
    return info && !S_ISDIR(info->st_mode);
}

std::optional<std::string> LinkTarget(const std::string& path)
{
    if (Inspect(path) != EntryKind::Link) {
        return std::nullopt;
    }
    std::vector<char> buffer(4096);
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
        throw IoError::FromErrno(errno, "readlink", path);
    }
    // readlink cuts a long target without saying so and adds no terminator. A completely filled
    // buffer may hold a cut text, so 4095 bytes is the longest target accepted.
    if (static_cast<std::size_t>(length) >= buffer.size()) {
        throw IoError::FromErrno(ENAMETOOLONG, "readlink", path);
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The flush has to follow the rename it makes durable. If it throws, the target has already been
// replaced. The contents of the source are not flushed here; a caller who needs them durable does
// that beforehand.
void Replace(const std::string& source, const std::string& target)
{
    ReplaceUnflushed(source, target);
    FlushEntry(target);
}

void ReplaceUnflushed(const std::string& source, const std::string& target)
{
    if (rename(source.c_str(), target.c_str()) != 0) {
        throw IoError::FromErrno(errno, "rename " + source + " over", target);
    }
}

// syncfs takes any descriptor on the file system, so the path is opened for reading only and must
// be readable by this process.
void FlushFileSystem(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw IoError::FromErrno(errno, "open", path);
    }
    FileDescriptor handle(fd, path);
    if (syncfs(handle.Get()) != 0) {
        throw IoError::FromErrno(errno, "syncfs", path);
    }
    handle.Close();
}

// The path is made absolute first so that a bare file name also has a folder to flush. An empty
// parent is taken as the root folder.
void FlushEntry(const std::string& path)
{
    const std::string folder = PathText::Parent(PathText::Absolute(path));
    FlushFolder(folder.empty() ? std::string(1, PathText::Separator) : folder);
}

bool TransientReplaceFailure(const IoError& failure)
{
    const std::error_code& code = failure.Code();
    // The category is compared because the same number means something else in another one; errors
    // made by IoError::FromErrno carry the generic category.
    return code.category() == std::generic_category() && (code.value() == EBUSY || code.value() == ETXTBSY);
}

// unlink removes the name itself, so for a link the link goes and its target stays.
void Remove(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw IoError::FromErrno(errno, "unlink", path);
    }
}

void HardLink(const std::string& existing, const std::string& path)
{
    if (link(existing.c_str(), path.c_str()) != 0) {
        throw IoError::FromErrno(errno, "link", path);
    }
}

void RemoveEmptyFolder(const std::string& path)
{
    if (rmdir(path.c_str()) != 0) {
        throw IoError::FromErrno(errno, "rmdir", path);
    }
}

// Only the mode bits count, not whether this process could write: 0444 is read-only even for root,
// while 0464 is not, because the group may write. Links are followed.
bool IsReadOnly(const std::string& path)
{
    return (StatExisting(path).st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::chrono::system_clock::time_point> CreationTime(const std::string& path)
{
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0) {
        throw IoError::FromErrno(errno, "statx", path);
    }
    // statx succeeds even when the file system keeps no creation time, so the returned mask must
    // be checked before the field is used.
    if ((info.stx_mask & STATX_BTIME) == 0) {
        return std::nullopt;
    }
    return TimePoint(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
}

// This follows a link to its target's time, whereas Status gives the time of the link itself.
std::chrono::system_clock::time_point LastWriteTime(const std::string& path)
{
    const struct stat info = StatExisting(path);
    return TimePoint(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
}

}
