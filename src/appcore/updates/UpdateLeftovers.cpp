// What earlier runs left in the work folder, looked at when the program starts: the marker of a
// failed installation, and archives and scripts past their week.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/host/faults/FailureKinds.h"
#include "appcore/updates/InstallFailureMarker.h"
#include "appcore/updates/UpdateState.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/PathText.h"

#include <chrono>
#include <string_view>

namespace Tamsel {

namespace {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace FolderEntries = Orvane::Platform::FolderEntries;

constexpr auto KeptFor = std::chrono::days(7);

// A real folder, not a link to one.
bool WorkFolderIsReal()
{
    return FileSystem::Inspect(ProgramUpdates::Work()) == FileSystem::EntryKind::Folder;
}

// "update-*.zip" or "install.*".
bool IsUpdateFile(std::string_view name)
{
    constexpr std::string_view ArchiveStart = "update-";
    constexpr std::string_view ArchiveEnd = ".zip";
    return (name.size() >= ArchiveStart.size() + ArchiveEnd.size() && name.starts_with(ArchiveStart)
               && name.ends_with(ArchiveEnd))
        || name.starts_with("install.");
}

}

void ProgramUpdates::ShowInstallFailure()
{
    if (!WorkFolderIsReal() || FileSystem::Inspect(InstallFailureMarker::Path()) == FileSystem::EntryKind::Missing) {
        return;
    }
    FileSystem::Remove(InstallFailureMarker::Path());
    // Set before the first window shows the state: nobody listens yet.
    CurrentUpdateState()->state = 6;
}

void ProgramUpdates::CleanOld()
{
    try {
        if (!WorkFolderIsReal()) {
            return;
        }
        const std::string work = Work();
        const auto cutoff = std::chrono::system_clock::now() - KeptFor;
        for (const std::string& name : FolderEntries::Names(work)) {
            if (!IsUpdateFile(name)) {
                continue;
            }
            const std::string path = Orvane::Platform::PathText::Join(work, name);
            const auto file = FolderEntries::File(path);
            if (file && file->LastWrite < cutoff) {
                FileSystem::Remove(path);
            }
        }
    } catch (const std::exception& failure) {
        if (!FailureKinds::IsFile(failure)) {
            throw;
        }
    }
}

}
