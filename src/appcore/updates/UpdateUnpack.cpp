// Unpacking a verified update archive: one program folder of this program's newer build, with
// execute bits on the files its identity lists and on no other.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/host/start/Program.h"
#include "appcore/updates/UpdateArchive.h"
#include "appcore/updates/UpdateIdentity.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/PathText.h"

#include <filesystem>
#include <vector>

namespace Tamsel {

namespace {

namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Platform::PathText::Join;

constexpr auto ExecutableMode = static_cast<std::filesystem::perms>(0755);

constexpr const char* NotOneProgram = "В обновлении не одна программа";
constexpr const char* Incomplete = "Обновление неполное";

// A regular file at the path itself; the extracted folder holds no links.
bool IsFile(const std::string& path)
{
    return Orvane::Platform::FolderEntries::File(path).has_value();
}

}

std::string ProgramUpdates::Unpack(
    std::span<const unsigned char> bytes, const std::string& staging, const std::string& version)
{
    UpdateArchive::Extract(bytes, staging);
    const std::vector<std::string> names = Orvane::Platform::FolderEntries::Names(staging);
    if (names.size() != 1 || FileSystem::Inspect(Join(staging, names.front())) != FileSystem::EntryKind::Folder) {
        throw InvalidDataError(NotOneProgram);
    }
    const std::string folder = Join(staging, names.front());
    if (!IsFile(Join(folder, UpdateIdentity::ProgramFile))) {
        throw InvalidDataError(Incomplete);
    }
    const Orvane::Core::Json identity = UpdateIdentity::Read(folder);
    ValidateIdentity(identity, version, RuntimeId(), Program::UpdateVersion());
    for (const std::string& executable : UpdateIdentity::Executables(identity)) {
        const std::string path = Join(folder, executable);
        if (!IsFile(path)) {
            throw InvalidDataError(Incomplete);
        }
        std::filesystem::permissions(path, ExecutableMode);
    }
    return folder;
}

}
