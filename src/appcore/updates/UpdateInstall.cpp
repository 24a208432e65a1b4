// After the UI loop: the prepared update is unpacked beside the program folder and handed to the
// installer script, or discarded; its archive goes in either case.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/host/faults/FailureKinds.h"
#include "appcore/updates/InstallerScript.h"
#include "appcore/updates/InstallFailureMarker.h"
#include "appcore/updates/UpdateArchiveFile.h"
#include "appcore/updates/UpdateIdentity.h"
#include "appcore/updates/UpdateState.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "platform/processes/DetachedProgram.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"
#include "platform/processes/Processes.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace Tamsel {

namespace {

namespace fs = std::filesystem;
namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Platform::IoError;
using Orvane::Platform::PathText::Join;

constexpr std::string_view StagingPrefix = ".Ziver Quorin update-";

// The kinds of failure that end a preparation quietly with the marker left.
bool EndsTheInstallation(const std::exception& failure)
{
    return FailureKinds::IsFile(failure) || dynamic_cast<const InvalidDataError*>(&failure) != nullptr
        || dynamic_cast<const JsonParseError*>(&failure) != nullptr
        || dynamic_cast<const Orvane::Core::Json::exception*>(&failure) != nullptr
        || dynamic_cast<const std::invalid_argument*>(&failure) != nullptr;
}

// The staging folder from its creation until the installer script owns it; removed with all it
// holds when it was never handed over.
class Staging {
public:
    explicit Staging(const std::string& programFolder)
        : path_(Join(Orvane::Platform::PathText::Parent(programFolder),
              std::string(StagingPrefix) + Orvane::Core::GuidText::NewCompact()))
    {
        // Closed to other users: for as long as the installer waits, nobody else may swap what it runs.
        Orvane::Platform::FolderCreation::CreateOwnerOnly(path_);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    ~Staging()
    {
        if (!handedOver_) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }

    const std::string& Path() const noexcept { return path_; }
    void HandOver() noexcept { handedOver_ = true; }

private:
    std::string path_;
    bool handedOver_ = false;
};

// The files of the running program's release, which stay behind in the old folder; a developer's
// build has no identity file, and then the new release's list stands in.
std::vector<std::string> OldReleaseFiles(const std::string& programFolder, const std::string& newFolder)
{
    const bool installed =
        FileSystem::Inspect(Join(programFolder, UpdateIdentity::FileName)) != FileSystem::EntryKind::Missing;
    return UpdateIdentity::Files(UpdateIdentity::Read(installed ? programFolder : newFolder));
}

void Install(const ProgramUpdates::Prepared& prepared, const UpdateSetup& setup, bool restart)
{
    const std::optional<std::vector<unsigned char>> bytes = ProgramUpdates::VerifiedBytes(prepared);
    if (!bytes) {
        throw InvalidDataError("Обновление не прошло проверку подписи");
    }
    const std::string programFolder = ProgramUpdates::ProgramRoot();
    Staging staging(programFolder);
    const std::string newFolder = ProgramUpdates::Unpack(*bytes, staging.Path(), prepared.Item.Version);
    FileSystem::Remove(InstallFailureMarker::Path());
    InstallerScript::Write(staging.Path(), OldReleaseFiles(programFolder, newFolder));
    const int waitsFor =
        setup.installerWaitsFor != 0 ? setup.installerWaitsFor : Orvane::Platform::Processes::CurrentId();
    Orvane::Platform::DetachedProgram::Start(
        {
            "/bin/sh",
            Join(staging.Path(), InstallerScript::ScriptName),
            std::to_string(waitsFor),
            programFolder,
            newFolder,
            restart ? "1" : "0",
            staging.Path(),
            InstallFailureMarker::Path(),
            std::to_string(setup.installerWait.count()),
        },
        ProgramUpdates::Work());
    staging.HandOver();
}

// A marker already there stays as it is.
void LeaveMarker()
{
    try {
        Orvane::Platform::OutputFile::CreateNew(InstallFailureMarker::Path()).Close();
    } catch (const IoError&) {
    }
}

}

void ProgramUpdates::AfterExit()
{
    const std::shared_ptr<UpdateState> state = CurrentUpdateState();
    if (!state->prepared) {
        return;
    }
    const Prepared prepared = *std::exchange(state->prepared, std::nullopt);
    // The archive goes when AfterExit ends, however it ends.
    const UpdateArchiveFile archive(prepared.File);
    if (state->state != 3 || !(state->installAtExit || state->restartAfterInstall)) {
        return;
    }
    try {
        Install(prepared, state->setup, state->restartAfterInstall);
    } catch (const std::exception& failure) {
        if (!EndsTheInstallation(failure)) {
            throw;
        }
        LeaveMarker();
    }
}

}
