// The tidy of runtime/temp at start.
#include "appcore/host/start/StartupTidy.h"

#include "appcore/host/faults/FailureKinds.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"

#include <filesystem>
#include <vector>

namespace Tamsel::StartupTidy {

namespace fs = std::filesystem;
namespace FileSystem = Orvane::Platform::FileSystem;
using Clock = std::chrono::system_clock;

namespace {

bool WrittenSince(const std::string& path, Clock::time_point cutoff)
{
    return FileSystem::LastWriteTime(path) >= cutoff;
}

bool AnythingWrittenSince(const std::string& folder, Clock::time_point cutoff)
{
    if (WrittenSince(folder, cutoff)) {
        return true;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (WrittenSince(entry.path(), cutoff)) {
            return true;
        }
    }
    return false;
}

void TidyEntry(const std::string& path, Clock::time_point cutoff)
{
    switch (FileSystem::Inspect(path)) {
    case FileSystem::EntryKind::Missing:
        return;
    case FileSystem::EntryKind::Link:
        // A file delete removes a link to a file and is refused for a link to a folder; keep
        // folder links the same way here, where unlink would take either.
        if (!FileSystem::FolderExists(path)) {
            FileSystem::Remove(path);
        }
        return;
    case FileSystem::EntryKind::Folder:
        if (!AnythingWrittenSince(path, cutoff)) {
            fs::remove_all(path);
        }
        return;
    case FileSystem::EntryKind::File:
    case FileSystem::EntryKind::Other:
        if (!WrittenSince(path, cutoff)) {
            FileSystem::Remove(path);
        }
        return;
    }
}

void Tidy(Clock::time_point now)
{
    const std::string temp = Paths::At("runtime/temp");
    if (!FileSystem::FolderExists(temp)) {
        return;
    }
    Paths::NoLinks(temp);
    const Clock::time_point cutoff = now - std::chrono::days(1);
    // A snapshot first: deleting while the folder is being read could skip entries.
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp)) {
        entries.push_back(entry.path());
    }
    for (const std::string& entry : entries) {
        try {
            TidyEntry(entry, cutoff);
        } catch (const std::exception& failure) {
            if (!FailureKinds::IsFile(failure)) {
                throw;
            }
        }
    }
}

}

void Run(Clock::time_point now)
{
    try {
        Tidy(now);
    } catch (const std::exception& failure) {
        if (!FailureKinds::IsFile(failure) && !FailureKinds::IsCoded(failure)) {
            throw;
        }
    }
}

}
