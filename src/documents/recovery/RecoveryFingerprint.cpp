// The fingerprint of the generation folders the two recovery indexes name.
#include "documents/recovery/RecoveryFingerprint.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/recovery/RecoveryFolder.h"
#include "documents/recovery/RecoveryIndex.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"

#include <cstdint>

namespace Tamsel::RecoveryFingerprint {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::Json;

namespace {

// Every way of failing to name a generation gives none instead of an exception, which lets Of skip
// the index and carry on.
std::optional<std::string> GenerationOf(const std::vector<unsigned char>& bytes)
{
    Json index;
    try {
        index = RecoveryIndex::Parse(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!index.contains("generation") || !index["generation"].is_string()) {
        return std::nullopt;
    }
    std::string generation = index["generation"].get<std::string>();
    // The name is about to be joined to the root. Only "g-" and hexadecimal digits pass, so it can
    // hold no separator or ".." that would lead to another folder.
    if (!RecoveryFolder::IsGenerationName(generation)) {
        return std::nullopt;
    }
    return generation;
}

void AddFolderLines(const std::string& folder, std::vector<std::string>& lines)
{
    const std::vector<RecoveryFolder::Entry> entries = RecoveryFolder::List(folder);
    // The number of entries and their total size are checked before any file is read, so an
    // oversized folder is refused without hashing its content. Subfolders count as entries but add
    // no bytes. Two files of 64 MiB reach exactly 134,217,728 and pass; one byte more is refused.
    if (entries.size() > RecoveryFolder::SessionLimit) {
        throw InvalidDataError("Слишком много данных");
    }
    std::int64_t total = 0;
    for (const RecoveryFolder::Entry& entry : entries) {
        total += entry.folder ? 0 : entry.size;
    }
    if (total > RecoveryFolder::GenerationLimit) {
        throw InvalidDataError("Слишком много данных");
    }
    for (const RecoveryFolder::Entry& entry : entries) {
        // Links are refused before the read below, so the hash is not taken through a link.
        Paths::NoLinks(entry.path);
        lines.push_back(entry.name + ":"
            + (entry.folder ? std::string("directory")
                            : Orvane::Core::ValueRules::Hash(RecoveryFolder::Read(entry.path, RecoveryFolder::SnapshotLimit))));
    }
}

}

std::string Of(const std::string& root, const std::optional<std::vector<unsigned char>>& current,
    const std::optional<std::vector<unsigned char>>& previous)
{
    std::vector<std::string> lines;
    // Current comes before previous, and List sorts the entries, so the same state gives the same
    // text. When both indexes name one generation, its lines appear twice.
    for (const auto* bytes : {&current, &previous}) {
        if (!*bytes) {
            continue;
        }
        const std::optional<std::string> generation = GenerationOf(**bytes);
        if (!generation) {
            continue;
        }
        const std::string folder = PathText::Join(root, *generation);
        Paths::NoLinks(folder);
        // The line is added even for a missing folder, as "g-…:missing", so a generation folder
        // that appears or vanishes changes the fingerprint.
        lines.push_back(*generation + ":" + RecoveryFolder::Stamp(folder));
        if (FileSystem::Inspect(folder) == FileSystem::EntryKind::Folder) {
            AddFolderLines(folder, lines);
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += (i == 0 ? "" : "|") + lines[i];
    }
    return Orvane::Core::ValueRules::Hash(joined);
}

}
