// Replays: the sealed content of each open export beside the store, so that it can be published again.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"
#include "core/digests/Sha256.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/FolderEntries.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Tamsel {


// Keeps one sealed file for each open export in the replay folder, named by the export id. File
// paths come from ReplayFile, which refuses a malformed id before it can become part of a path.
// Move saves a replay before it writes the export's record and drops it after the record is gone,
// and PruneReplays clears files that no record claims.
std::string HonestCodeStore::ReplayFile(std::string_view exportId) const
{
    if (!ExportId(exportId)) {
        throw InvalidDataError("Неверный номер экспорта");
    }
    return ReplayFolder() + "/" + std::string(exportId);
}

void HonestCodeStore::SaveReplay(std::string_view exportId, const std::vector<unsigned char>& content) const
{
    Paths::NoLinks(ReplayFolder());
    Orvane::Platform::FolderCreation::CreateMissingChain(ReplayFolder());
    const std::string path = ReplayFile(exportId);
    Paths::NoLinks(path);
    // Replaced whole, so a killed save leaves the earlier replay or none, never half of one.
    Paths::Atomic(path, services_.vault.Seal(content), static_cast<std::int32_t>(ReplayLimit));
}

// A failed removal is swallowed, since a later PruneReplays tries again for an id missing from the
// exports. A malformed id still throws, because the path is built outside the try.
void HonestCodeStore::DropReplay(std::string_view exportId) const
{
    const std::string path = ReplayFile(exportId);
    try {
        Paths::NoLinks(path);
        Orvane::Platform::FileSystem::Remove(path);
    } catch (const Orvane::Platform::IoError&) {
    } catch (const TamselError&) {
    }
}

void HonestCodeStore::PruneReplays(const Data& content) const
{
    const std::string folder = ReplayFolder();
    Paths::NoLinks(folder);
    if (!Orvane::Platform::FileSystem::FolderExists(folder)) {
        return;
    }
    for (const auto& name : Orvane::Platform::FolderEntries::Names(folder)) {
        // Names that are not export ids are left alone, so a foreign file in the folder stays.
        if (ExportId(name) && !content.Exports.contains(name)) {
            DropReplay(name);
        }
    }
}

std::vector<unsigned char> HonestCodeStore::ReadReplay(const ExportReservation& reservation) const
{
    const std::string path = ReplayFile(reservation.History.Id);
    auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError("Файл восстановления слишком большой")); };
    auto grew = [] { return std::make_exception_ptr(InvalidDataError("Файл восстановления изменился")); };
    const auto bytes = Paths::ReadBounded(path, ReplayLimit, tooLarge, grew, {}, false);
    // Looked at in the raw bytes, before Open. The size test comes first so that memcmp never
    // reads past a file shorter than the ten-byte mark.
    const bool sealed = bytes->size() >= 10 && std::memcmp(bytes->data(), "OVHC-AES1\n", 10) == 0;
    auto content = services_.vault.Open(*bytes, path);
    Orvane::Core::Sha256 hash;
    hash.Update(content);
    std::string digest = hash.Final();
    // The comparison below is case-sensitive, so a digest such as a3f0 is turned into A3F0 first.
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!sealed || digest != reservation.Digest) {
        throw InvalidDataError("Файл восстановления не совпадает с исходным экспортом");
    }
    return content;
}

}
