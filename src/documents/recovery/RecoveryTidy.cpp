// Removal of recovery generations no index refers to any more, and of old preserved index copies.
#include "documents/recovery/RecoveryTidy.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/host/DocumentsHost.h"
#include "documents/paths/Paths.h"
#include "documents/recovery/RecoveryFolder.h"
#include "platform/files/FileSystem.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Tamsel::RecoveryTidy {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using RecoveryFolder::Entry;

namespace {

// Counted over all generation folders, so a kept one among the newest uses up one of these places.
constexpr std::size_t RecentGenerations = 30;
constexpr std::size_t KeptPreservedCopies = 20;
constexpr auto Day = std::chrono::hours(24);
constexpr auto Week = 7 * Day;

// Removes the files of a generation folder, then the folder; a subfolder stops with a failure.
void RemoveGeneration(const Entry& generation)
{
    Paths::NoLinks(generation.path);
    for (const Entry& entry : RecoveryFolder::List(generation.path)) {
        // Entries are removed as they are listed, so files that come before a subfolder are
        // already gone when this throws. Tidy catches the failure and ends its whole pass.
        if (entry.folder) {
            throw Orvane::Platform::IoError(
                std::make_error_code(std::errc::directory_not_empty), "A recovery generation holds a folder", entry.path);
        }
        FileSystem::Remove(entry.path);
    }
    RecoveryFolder::RemoveEmptyFolder(generation.path);
}

// A later write time sorts first; Tidy relies on this when it treats the position in the list as a
// rank by age.
bool NewestFirst(const Entry& a, const Entry& b)
{
    return a.lastWrite > b.lastWrite;
}

}

// Works in two passes: every entry is checked before the first is deleted, so one foreign or
// altered file leaves the whole folder as it was.
bool RemoveRetired(const std::string& root, const Json& index, const std::function<void(const std::string& path)>& removing)
{
    const std::string folder = PathText::Join(root, ValueRules::S(index, "generation"));
    Paths::NoLinks(folder);
    if (FileSystem::Inspect(folder) != FileSystem::EntryKind::Folder) {
        return false;
    }
    std::map<std::string, std::string> recorded; // file name -> sha256
    for (const Json& session : index["sessions"]) {
        recorded[ValueRules::S(session, "file")] = ValueRules::S(session, "sha256");
    }
    const std::vector<Entry> entries = RecoveryFolder::List(folder);
    for (const Entry& entry : entries) {
        const auto own = recorded.find(entry.name);
        // The order of the tests matters: a folder or an unrecorded name is turned down before
        // anything is read or the iterator used. A snapshot that the index names but the folder
        // lacks is no obstacle.
        if (entry.folder || own == recorded.end()
            || ValueRules::Hash(RecoveryFolder::Read(entry.path, RecoveryFolder::SnapshotLimit)) != own->second) {
            return false;
        }
    }
    for (const Entry& entry : entries) {
        // Told before each removal, so an exception from the callback leaves that entry in place
        // while earlier ones are already gone.
        removing(entry.path);
        FileSystem::Remove(entry.path);
    }
    removing(folder);
    RecoveryFolder::RemoveEmptyFolder(folder);
    return true;
}

void Tidy(const std::string& root, const std::string& keep, const std::optional<std::string>& alsoKeep,
    std::chrono::system_clock::time_point now)
{
    try {
        std::vector<Entry> generations;
        std::vector<Entry> preserved;
        for (Entry& entry : RecoveryFolder::List(root)) {
            // Only names of these two shapes are candidates; anything else in the root, the index
            // files included, is left alone.
            if (entry.folder && entry.name.starts_with("g-")) {
                generations.push_back(std::move(entry));
            } else if (!entry.folder && entry.name.starts_with("preserved-") && entry.name.ends_with(".json")) {
                preserved.push_back(std::move(entry));
            }
        }
        std::stable_sort(generations.begin(), generations.end(), NewestFirst);
        for (std::size_t i = 0; i < generations.size(); ++i) {
            const Entry& generation = generations[i];
            // An empty alsoKeep equals no name, so it protects nothing.
            if (generation.name == keep || generation.name == alsoKeep) {
                continue;
            }
            const auto age = now - generation.lastWrite;
            const bool recent = i < RecentGenerations;
            // A folder aged two days stays at position 29 and goes at position 30; at seven days
            // the position no longer counts. An empty folder goes whatever its age.
            if (RecoveryFolder::List(generation.path).empty() || age >= Week || (!recent && age >= Day)) {
                RemoveGeneration(generation);
            }
        }
        std::stable_sort(preserved.begin(), preserved.end(), NewestFirst);
        // Starts past the newest 20, so with 20 copies or fewer the loop does not run. A copy
        // beyond them that is exactly one day old still stays.
        for (std::size_t i = KeptPreservedCopies; i < preserved.size(); ++i) {
            if (now - preserved[i].lastWrite > Day) {
                FileSystem::Remove(preserved[i].path);
            }
        }
    } catch (const Orvane::Platform::IoError& failure) {
        // The failure is logged and not passed on, so a write that has already published still
        // returns its hash. What was removed before it stays removed, and the rest waits for a
        // later pass.
        DocumentsHost::Write({"recovery-tidy-stopped", root, failure.what()});
    } catch (const TamselError& failure) {
        DocumentsHost::Write({"recovery-tidy-stopped", root, failure.what()});
    }
}

}
