// The home window's live list of recent documents and their opening times.
#include "appcore/recents/RecentDocuments.h"

#include "appcore/hostjson/HostJson.h"
#include "appcore/recents/RecentFiles.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;

// Holds the recent list and the opening times in memory and mirrors them in two files of the
// profile folder. LoadHistory fills both; Remember, Remove and Clear change them in memory and
// finish in Persist, which writes both files. All of them share usable_: a failure clears it
// through Fail, and the changing methods then return without doing anything. LoadHistory has to
// run before the first change, because Persist replaces the stored files with whatever is in
// memory.
RecentDocuments::RecentDocuments(std::string profileFolder, Clock clock)
    : folder_(std::move(profileFolder))
    , clock_(std::move(clock))
{
}

std::string RecentDocuments::ListPath() const { return PathText::Join(folder_, ListFile); }
std::string RecentDocuments::DatesPath() const { return PathText::Join(folder_, DatesFile); }

void RecentDocuments::Fail(std::string_view text)
{
    // Nothing sets this back to true, so the state lasts as long as the object.
    usable_ = false;
    error_ = text;
}

void RecentDocuments::LoadHistory()
{
    // A damaged file is set aside and its part starts empty; a link or an I/O failure leaves the
    // list unusable until the next start.
    const auto load = [this](const std::string& path, const std::function<void(const std::string&)>& read) {
        try {
            read(path);
            return true;
        } catch (const std::exception&) {
            // The exception must be examined inside its handler, while it is still the current
            // one. Damage leaves this handler without returning and goes on to the set-aside step
            // below.
            if (!RecentFiles::IsDamage(std::current_exception())) {
                Fail(Unavailable);
                return false;
            }
        }
        try {
            RecentFiles::SetAside(path, read);
            // Set only after SetAside succeeded; TakeNotice turns it into the one message for the
            // user.
            setAside_ = true;
            return true;
        } catch (const std::exception&) {
            Fail(Unavailable);
            return false;
        }
    };
    const bool listRead = load(ListPath(), [this](const std::string& path) {
        // No stored list counts as an empty one. When ReadList throws, the assignment does not
        // happen and list_ keeps what it had.
        list_ = RecentFiles::ReadList(path).value_or(Recents {});
    });
    // After a failure with the list the times are not read at all, since the store is already
    // unusable. A list that was set aside still counts as read.
    if (listRead) {
        load(DatesPath(), [this](const std::string& path) {
            dates_ = RecentFiles::ReadDates(path).value_or(OpenDates {});
        });
    }
}

void RecentDocuments::Remember(const std::string& path)
{
    // The absolute path is both the list entry and the key of the time, so a relative and an
    // absolute spelling do not make two documents.
    const std::string full = PathText::Absolute(path);
    if (!usable_ || !RecentFiles::Storable(full)) {
        return;
    }
    RecentFiles::PutFirst(list_, full);
    // The time is cut to whole milliseconds before it becomes seconds: 1500 ms is stored as 1.5.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count();
    dates_.insert_or_assign(full, static_cast<double>(ms) / 1000.0);
    Persist();
}

void RecentDocuments::Persist()
{
    if (!usable_) {
        return;
    }
    // Times are kept only for paths still in the list; otherwise the map would go on growing as
    // documents leave the list.
    std::erase_if(dates_, [this](const auto& date) {
        return std::none_of(list_.begin(), list_.end(), [&](const Recent& entry) { return entry.Path == date.first; });
    });
    try {
        const std::string list = HostJson::Text(list_);
        const std::string dates = HostJson::Text(dates_);
        // Both texts are measured before either file is written, so a text over its limit leaves
        // both files as they were.
        if (list.size() > static_cast<std::size_t>(ListByteLimit) || dates.size() > static_cast<std::size_t>(DatesByteLimit)) {
            throw InvalidDataError(std::string(TooLarge));
        }
        Orvane::Platform::FolderCreation::CreateMissingChain(folder_);
        // The times go first, so a failure here means the list file is not written.
        Paths::Atomic(DatesPath(), dates, DatesByteLimit);
        Paths::Atomic(ListPath(), list, ListByteLimit);
    } catch (const std::exception&) {
        // The change in memory is not rolled back; the store just stops accepting further changes.
        Fail(NotUpdated);
    }
}

std::optional<std::string> RecentDocuments::Remove(const std::string& id, const std::optional<std::string>& selectedId)
{
    const auto found = std::find_if(list_.begin(), list_.end(), [&](const Recent& entry) { return entry.Id == id; });
    // An unknown id or an unusable store leaves the caller's selection as it was.
    if (!usable_ || found == list_.end()) {
        return selectedId;
    }
    // The position and the path are taken before the erase, which invalidates the iterator.
    // Afterwards the same position holds the entry that followed the removed one.
    const auto position = static_cast<std::size_t>(found - list_.begin());
    dates_.erase(found->Path);
    list_.erase(found);
    std::optional<std::string> selection = selectedId;
    // An absent selection never equals the id, so removing an unselected entry moves nothing.
    if (selectedId == id) {
        selection.reset();
        const auto exists = [this](std::size_t at) { return FileSystem::FileExists(list_[at].Path); };
        // Removing B from A, B, C leaves C at position 1, so C is tried first and then A. Entries
        // whose file is gone are skipped, and if no file exists the selection ends up empty.
        for (std::size_t at = position; at < list_.size() && !selection; ++at) {
            if (exists(at)) {
                selection = list_[at].Id;
            }
        }
        // Counting with at - 1 lets the unsigned index stop at 0 without wrapping around.
        for (std::size_t at = position; at > 0 && !selection; --at) {
            if (exists(at - 1)) {
                selection = list_[at - 1].Id;
            }
        }
    }
    Persist();
    return selection;
}

void RecentDocuments::Clear()
{
    if (!usable_) {
        return;
    }
    list_.clear();
    dates_.clear();
    Persist();
}

std::optional<std::chrono::system_clock::time_point> RecentDocuments::OpenedAt(const std::string& path) const
{
    try {
        if (const auto found = dates_.find(path); found != dates_.end()) {
            const double ms = std::trunc(found->second * 1000.0);
            // The clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
            if (!std::isfinite(ms) || std::fabs(ms) > 9.2e15) {
                return std::nullopt;
            }
            return std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::milliseconds(static_cast<std::int64_t>(ms))));
        }
        // A path without a stored time falls back to the file's last write time; an exception on
        // the way ends as no time.
        if (FileSystem::FileExists(path)) {
            return FileSystem::LastWriteTime(path);
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<std::string> RecentDocuments::TakeNotice()
{
    if (!setAside_) {
        return std::nullopt;
    }
    // Cleared before returning, so a second call gives nothing.
    setAside_ = false;
    return std::string(StartedAfresh);
}

}
