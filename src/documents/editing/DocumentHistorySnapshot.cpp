// The snapshot files of a document history: looked at and read only through link-checked paths
// and within the snapshot limit.
#include "documents/editing/DocumentHistorySnapshot.h"

#include "core/services/TamselError.h"
#include "documents/editing/DocumentHistoryItem.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InputFile.h"

namespace Tamsel::DocumentHistorySnapshot {

namespace FileSystem = Orvane::Platform::FileSystem;

std::optional<std::int64_t> Length(const std::string& path)
{
    Paths::NoLinks(path);
    if (FileSystem::Inspect(path) != FileSystem::EntryKind::File) {
        return std::nullopt;
    }
    return Orvane::Platform::InputFile::Open(path).Length();
}

std::optional<std::vector<unsigned char>> ReadWithinLimit(const std::string& path)
{
    const std::optional<std::int64_t> length = Length(path);
    if (!length || *length > DocumentHistoryItem::SnapshotLimit) {
        return std::nullopt;
    }
    // The file may still change between the look and the read; ReadBounded catches that.
    const auto unavailable = [] { return std::make_exception_ptr(InvalidDataError("Снимок недоступен")); };
    return Paths::ReadBounded(path, DocumentHistoryItem::SnapshotLimit, unavailable, unavailable, unavailable, true);
}

}
