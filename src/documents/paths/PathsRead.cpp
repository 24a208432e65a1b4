// Reading a stored or chosen file whole, with its length bounded and growth while reading caught.
#include "documents/paths/Paths.h"

#include "platform/files/FileSystem.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"

#include <limits>
#include <stdexcept>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Platform::InputFile;
using Orvane::Platform::IoError;

std::optional<std::vector<unsigned char>> Paths::ReadBounded(const std::string& path, std::int64_t limit,
    const ErrorFactory& tooLarge, const ErrorFactory& grew, const ErrorFactory& isFolder, bool missingGivesNothing)
{
    NoLinks(path);
    if (isFolder && FileSystem::FolderExists(path)) {
        std::rethrow_exception(isFolder());
    }
    if (missingGivesNothing && !FileSystem::FileExists(path)) {
        return std::nullopt;
    }
    InputFile file = InputFile::Open(path);
    const std::int64_t length = file.Length();
    if (length > limit) {
        std::rethrow_exception(tooLarge());
    }
    if (length > std::numeric_limits<std::int32_t>::max()) {
        throw std::overflow_error("The file is too long to be read whole: " + path);
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::size_t count = file.Read(std::span(bytes).subspan(filled));
        if (count == 0) {
            throw IoError(std::make_error_code(std::errc::io_error), "The file became shorter while it was read: " + path, path);
        }
        filled += count;
    }
    unsigned char extra = 0;
    if (file.Read(std::span(&extra, 1)) != 0) {
        std::rethrow_exception(grew());
    }
    file.Close();
    return bytes;
}

}
