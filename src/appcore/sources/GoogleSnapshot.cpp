// Google snapshot names, and the ones left behind removed a day later.
#include "appcore/sources/GoogleSnapshot.h"

#include "core/text/GuidText.h"
#include "platform/IoError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <optional>

namespace Tamsel {

namespace {

// Builds snapshot file names and deletes old files that carry such a name. The prefix, digit count
// and suffix here define what IsName accepts, and RemoveStale relies on that test to leave the
// folder's other files alone, so a change to the name's shape must keep NewName and IsName in
// step.
constexpr std::string_view SnapshotPrefix = "google-";
constexpr std::string_view SnapshotSuffix = ".csv";
constexpr std::size_t SnapshotDigits = 32;

}

std::string GoogleSnapshot::NewName()
{
    return std::string(SnapshotPrefix) + Orvane::Core::GuidText::NewCompact() + std::string(SnapshotSuffix);
}

bool GoogleSnapshot::IsName(std::string_view name)
{
    // The exact length, 7 + 32 + 4 = 43, is checked first, so prefix and suffix can't overlap and
    // the middle is exactly the digits.
    if (name.size() != SnapshotPrefix.size() + SnapshotDigits + SnapshotSuffix.size() || !name.starts_with(SnapshotPrefix)
        || !name.ends_with(SnapshotSuffix)) {
        return false;
    }
    const std::string_view digits = name.substr(SnapshotPrefix.size(), SnapshotDigits);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void GoogleSnapshot::RemoveStale(const std::string& folder, std::chrono::system_clock::time_point now)
{
    namespace FileSystem = Orvane::Platform::FileSystem;
    try {
        for (const std::string& name : Orvane::Platform::FolderEntries::Names(folder)) {
            if (!IsName(name)) {
                continue;
            }
            const std::string path = Orvane::Platform::PathText::Join(folder, name);
            const std::optional<Orvane::Platform::FolderEntries::RegularFile> file = Orvane::Platform::FolderEntries::File(path);
            // Strictly older: a file written exactly 24 hours before `now` stays.
            if (file && file->LastWrite < now - StaleAfter) {
                try {
                    // Caught per file, so one that can't be removed doesn't end the pass over the
                    // others.
                    FileSystem::Remove(path);
                } catch (const Orvane::Platform::IoError&) {
                    // Tried again at the next connection.
                }
            }
        }
    } catch (const Orvane::Platform::IoError&) {
        // No profile folder yet: nothing was left in it.
    }
}

}
