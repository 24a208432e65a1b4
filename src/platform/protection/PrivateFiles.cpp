// Files only the user may read: owner, kind and mode checked on the open descriptor itself, so a
// file swapped between the check and the read is never the one read.
#include "platform/protection/PrivateFiles.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/IoError.h"
#include "platform/files/OutputFile.h"
#include "platform/protection/ProtectionSteps.h"

#include "core/text/GuidText.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::Platform::PrivateFiles {

namespace {

// Reports every policy refusal as permission_denied, a code that EnsureFolder does not mistake for
// file_exists and Read does not turn into "none".
[[noreturn]] void Refuse(const std::string& reason, const std::string& path)
{
    throw IoError(std::make_error_code(std::errc::permission_denied), reason + ": " + path, path);
}

// Refuses an entry another user could have placed or may look into.
void CheckOwnerOnly(const struct stat& status, const std::string& path)
{
    // Compared with the effective user, the identity under which the process creates its own
    // files.
    if (status.st_uid != geteuid()) {
        Refuse("belongs to another user", path);
    }
    // Any group or other bit is enough to refuse: 0640 leaves 0040 under the mask and fails, while
    // 0600 and 0700 leave zero and pass.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Refuse("open to other users", path);
    }
}

// O_NOFOLLOW covers only the last component of the path; links in the folders above it are still
// followed. O_CLOEXEC keeps the descriptor out of programs started later.
FileDescriptor OpenNoLink(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int failure = errno;
        if (failure == ELOOP) {
            Refuse("a link", path);
        }
        throw IoError::FromErrno(failure, "open", path);
    }
    return FileDescriptor(fd, path);
}

// Asks the descriptor, not the path, so the answer describes the very entry that was opened even
// if the name has since been given to another.
struct stat StatusOf(const FileDescriptor& fd)
{
    struct stat status {};
    if (fstat(fd.Get(), &status) != 0) {
        throw IoError::FromErrno(errno, "fstat", fd.Path());
    }
    return status;
}

}

void EnsureFolder(const std::string& path)
{
    // This look is only a hint, since the folder may appear right after it. Losing that race shows
    // up as file_exists and falls through to the same checks an older folder gets.
    if (FileSystem::Inspect(path) == FileSystem::EntryKind::Missing) {
        try {
            FolderCreation::CreateOwnerOnly(path);
            FileSystem::FlushEntry(path);
            return;
        } catch (const IoError& failure) {
            // Another process made it first: checked below like any existing folder.
            if (failure.Code() != std::errc::file_exists) {
                throw;
            }
        }
    }
    FileDescriptor folder = OpenNoLink(path, O_RDONLY | O_DIRECTORY);
    CheckOwnerOnly(StatusOf(folder), path);
    folder.Close();
}

std::optional<std::vector<unsigned char>> Read(const std::string& path, std::size_t limit)
{
    // O_NONBLOCK matters for a named pipe: a plain open would wait for a writer, whereas this one
    // returns and lets the regular-file check refuse it. OpenNoLink is not used because a missing
    // file must become "none" here, not an error.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int failure = errno;
        if (failure == ENOENT) {
            return std::nullopt;
        }
        if (failure == ELOOP) {
            Refuse("a link", path);
        }
        throw IoError::FromErrno(failure, "open", path);
    }
    FileDescriptor file(fd, path);
    const struct stat status = StatusOf(file);
    if (!S_ISREG(status.st_mode)) {
        Refuse("not a regular file", path);
    }
    CheckOwnerOnly(status, path);
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    // Refusing here also bounds the allocation below by the limit.
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > limit) {
        Refuse("larger than " + std::to_string(limit) + " bytes", path);
    }
    // One byte more than the limit shows a file that grew after fstat.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t filled = 0;
    // A read may return less than asked, so it repeats until end of file or a full buffer. For an
    // unchanged 32-byte file the buffer holds 33: one read may bring 32, the next returns 0, and
    // the result is cut back to 32.
    while (filled < bytes.size()) {
        const ssize_t got = read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError::FromErrno(errno, "read", path);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > limit) {
        Refuse("larger than " + std::to_string(limit) + " bytes", path);
    }
    bytes.resize(filled);
    file.Close();
    return bytes;
}

void Replace(const std::string& path, std::span<const unsigned char> bytes)
{
    // The staged file sits in the same folder so that the rename stays within one file system, and
    // its new identifier keeps concurrent writers from sharing a staged file.
    const std::string staged = path + "." + Orvane::Core::GuidText::NewCompact() + ".tmp";
    try {
        OutputFile file = OutputFile::CreateOwnerOnly(staged);
        ProtectionSteps::At("private.staged", path);
        file.Write(bytes);
        // Flushing must precede the rename; otherwise a crash could leave the final name pointing
        // at content that never reached the disk.
        file.Flush();
        file.Close();
        ProtectionSteps::At("private.flushed", path);
        FileSystem::Replace(staged, path);
        ProtectionSteps::At("private.replaced", path);
    } catch (...) {
        // The inner handler swallows a failed cleanup, so the rethrow below still carries the
        // original exception.
        try {
            FileSystem::Remove(staged);
        } catch (const IoError&) {
            // The failure that matters is the one being reported.
        }
        throw;
    }
}

}
