// The save-and-open check: the sample saved through the normal safe save into a folder of its own
// under runtime/temp and read back into the same session.
#include "diagnostics/DiagnosticChecks.h"

#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "documents/publication/DocumentPublication.h"
#include "editor/DocumentSession.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/PathText.h"

#include <optional>

namespace Tamsel {

using Orvane::Core::Json;
namespace Platform = Orvane::Platform;

namespace {

// The run's session in its own folder. As it goes it closes the session, deletes the sample file
// and removes the folder once nothing is left in it. Saving leaves its lock folder behind on every
// save; an empty one is this run's own and goes too, so that a run leaves no folder each time. A
// lock or other file still there keeps the folder, and what cannot be removed stays for the
// start-up tidy of runtime/temp: cleaning up never hides the check's own outcome.
class RoundTripFolder {
public:
    RoundTripFolder(std::string folder, const std::shared_ptr<TextShaper>& shaper)
        : folder_(std::move(folder)), session_(shaper)
    {
    }
    ~RoundTripFolder()
    {
        try {
            session_.Close();
            Platform::FileSystem::Remove(File());
            RemoveIfEmpty(Platform::PathText::Join(folder_, DocumentPublication::LockFolderName));
            RemoveIfEmpty(folder_);
        } catch (...) {
        }
    }
    RoundTripFolder(const RoundTripFolder&) = delete;
    RoundTripFolder& operator=(const RoundTripFolder&) = delete;

    std::string File() const { return Platform::PathText::Join(folder_, "sample.ov"); }
    DocumentSession& Session() noexcept { return session_; }

private:
    static void RemoveIfEmpty(const std::string& folder)
    {
        if (Platform::FileSystem::FolderExists(folder) && Platform::FolderEntries::Names(folder).empty()) {
            Platform::FileSystem::RemoveEmptyFolder(folder);
        }
    }

    std::string folder_;
    DocumentSession session_;
};

}

bool DiagnosticChecks::DiagnosticRoundTrip(const Json& document, const std::shared_ptr<TextShaper>& shaper)
{
    const std::string folder = Paths::At("runtime/temp/diagnostic-" + Orvane::Core::GuidText::NewCompact());
    Paths::NoLinks(folder);
    Platform::FolderCreation::CreateMissingChain(folder);
    RoundTripFolder made(folder, shaper);

    DocumentSession& session = made.Session();
    session.New(document, false);
    session.Save(Paths::Selection(made.File(), true));
    const std::optional<Json> kept = session.Current();
    session.Load(Paths::Selection(made.File(), false));
    const std::optional<Json> reloaded = session.Current();
    if (kept && reloaded) {
        return Orvane::Core::JsonEqual(*kept, *reloaded);
    }
    return !kept && !reloaded;
}

}
