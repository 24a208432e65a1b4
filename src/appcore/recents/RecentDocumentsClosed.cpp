// The stored list checked, read and changed while no home window holds it, and the File menu's view.
#include "appcore/recents/RecentDocuments.h"

#include "appcore/hostjson/HostJson.h"
#include "appcore/recents/RecentFiles.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <set>

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;

// Checks, reads and changes the stored list without a RecentDocuments object, and turns a list
// into menu items. RememberClosed reads, changes and writes the whole list in one call and does
// not touch the opening times. Failures are handled differently: ParseHistory throws, ReadClosed
// gives an empty list, and RememberClosed swallows them once it starts reading.
Recents RecentDocuments::ParseHistory(std::string_view bytes)
{
    const auto stored = HostJson::Read<std::optional<Recents>>(bytes, HostJson::StrictRecents);
    const auto invalid = [] { return InvalidDataError("Список недавних документов повреждён."); };
    // An empty optional stands for JSON null and must be tested before the size is read. Twelve
    // entries pass, thirteen do not.
    if (!stored || stored->size() > MaxEntries) {
        throw invalid();
    }
    std::set<std::string> ids;
    for (const Recent& entry : *stored) {
        // The insert reports false for an id already in the set, which makes a repeated id
        // invalid.
        if (!Orvane::Core::GuidText::IsValid(entry.Id) || !RecentFiles::UsablePath(entry.Path)
            || !ids.insert(entry.Id).second) {
            throw invalid();
        }
    }
    return *stored;
}

Recents RecentDocuments::ReadClosed(const std::string& profileFolder)
{
    try {
        return RecentFiles::ReadList(PathText::Join(profileFolder, ListFile)).value_or(Recents {});
    } catch (const std::exception&) {
        return {};
    }
}

bool RecentDocuments::RememberClosed(const std::string& profileFolder, const std::string& path)
{
    const std::string full = PathText::Absolute(path);
    const std::string file = PathText::Join(profileFolder, ListFile);
    // Checked before any file access, so such a path leaves even a damaged list where it is.
    if (!RecentFiles::Storable(full)) {
        return false;
    }
    bool setAside = false;
    try {
        Recents list;
        try {
            list = RecentFiles::ReadList(file).value_or(Recents {});
        } catch (const std::exception&) {
            // Other failures go to the outer handler, so a list that could not be read is not
            // overwritten by a new one.
            if (!RecentFiles::IsDamage(std::current_exception())) {
                throw;
            }
            // If this throws, the flag stays false and nothing is written; if it succeeds, the
            // list is still empty and receives the document below.
            RecentFiles::SetAside(file, [](const std::string& at) { RecentFiles::ReadList(at); });
            setAside = true;
        }
        RecentFiles::PutFirst(list, full);
        Orvane::Platform::FolderCreation::CreateMissingChain(profileFolder);
        Paths::Atomic(file, HostJson::Text(list), ListByteLimit);
    } catch (const std::exception&) {
        // Never reported: the next opening or the home window tries again.
    }
    // Stays true even when the write failed afterwards, because the damaged file has been set
    // aside by then.
    return setAside;
}

std::vector<std::pair<std::string, std::string>> RecentDocuments::MenuRecents(const Recents& list)
{
    std::vector<std::pair<std::string, std::string>> items;
    for (const Recent& entry : list) {
        std::string title = PathText::FileName(entry.Path);
        // Only the last extension goes: "a.b.txt" becomes "a.b", and a name without a dot is kept
        // whole.
        if (const auto dot = title.rfind('.'); dot != std::string::npos) {
            title.resize(dot);
        }
        items.emplace_back(entry.Id, std::move(title));
    }
    return items;
}

}
