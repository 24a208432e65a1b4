// One look at a watched table file, made without following links and without blocking.
#include "appcore/sources/FileLook.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "core/digests/Sha256.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InputFile.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <span>

namespace Tamsel {

namespace {

namespace FileSystem = Orvane::Platform::FileSystem;

std::string UpperHex(std::string digest)
{
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

FileLook LookedAt(const std::string& path)
{
    if (!FileSystem::FolderExists(Orvane::Platform::PathText::Parent(path))) {
        return FileLook::Only(FileLookState::FolderMissing);
    }
    const FileSystem::EntryKind kind = FileSystem::Inspect(path);
    if (kind == FileSystem::EntryKind::Missing) {
        return FileLook::Only(FileLookState::Missing);
    }
    if (kind != FileSystem::EntryKind::File) {
        return {};
    }
    Paths::NoLinks(path);
    // The time and length before the content: a write during the hashing then shows as a change at
    // the next pass instead of being taken for the settled state.
    const FileSystem::EntryStatus before = FileSystem::Status(path);
    Orvane::Platform::InputFile file = Orvane::Platform::InputFile::Open(path);
    if (file.Length() > FileLook::MostBytes || before.Size > FileLook::MostBytes) {
        return {};
    }
    Orvane::Core::Sha256 hash;
    std::array<unsigned char, 65536> buffer {};
    std::int64_t read = 0;
    for (std::size_t count = file.Read(buffer); count > 0; count = file.Read(buffer)) {
        read += static_cast<std::int64_t>(count);
        if (read > FileLook::MostBytes) {
            return {};
        }
        hash.Update(std::span(buffer).first(count));
    }
    return {.State = FileLookState::Ready, .Digest = UpperHex(hash.Final()), .Length = before.Size, .Written = before.LastWrite};
}

}

FileLook FileLook::At(const std::string& path)
{
    try {
        return LookedAt(path);
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        return {};
    }
}

}
