// What a folder holds, over opendir/readdir and lstat.
#include "platform/files/FolderEntries.h"

#include "platform/IoError.h"

#include <cerrno>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace Orvane::Platform::FolderEntries {

namespace {

// Lists a folder through a DIR stream that a unique_ptr closes on every way out, and describes a
// single entry from one lstat call. Names yields bare names, so a caller joins each to the folder
// before passing it to File. Nothing is kept between the two calls: an entry that vanishes after
// the listing comes back from File as none, not as an error.
struct CloseListing {
    void operator()(DIR* listing) const { closedir(listing); }
};

}

std::vector<std::string> Names(const std::string& folder)
{
    const std::unique_ptr<DIR, CloseListing> listing(opendir(folder.c_str()));
    if (!listing) {
        throw IoError::FromErrno(errno, "opendir", folder);
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir gives null both at the end and on failure; only errno tells them apart.
        errno = 0;
        const dirent* entry = readdir(listing.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throw IoError::FromErrno(errno, "readdir", folder);
            }
            return names;
        }
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
}

std::optional<RegularFile> File(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        // ENOTDIR means a part before the last is no folder, so nothing can exist at the path and
        // it counts as missing too.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw IoError::FromErrno(errno, "lstat", path);
    }
    if (!S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // The sum is in nanoseconds; the cast below cuts it to the clock's own tick, which may be
    // coarser.
    const auto since = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return RegularFile {static_cast<std::int64_t>(info.st_size),
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since))};
}

}
