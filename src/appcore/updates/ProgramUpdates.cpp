// The update state as the main window reads it, the flags it sets, and the texts it shows.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/updates/UpdateAddress.h"
#include "appcore/updates/UpdateChanged.h"
#include "appcore/updates/UpdateState.h"

namespace Tamsel {
namespace {

constexpr std::int64_t Mebibyte = 1'048'576;

}

// Each getter looks up the current state anew and returns a copy, so a value the caller holds does
// not follow later changes and has to be read again after a change is raised.
int ProgramUpdates::State() { return CurrentUpdateState()->state; }
std::optional<UpdateRelease> ProgramUpdates::Offered() { return CurrentUpdateState()->offered; }
std::optional<ProgramUpdates::Prepared> ProgramUpdates::PreparedUpdate() { return CurrentUpdateState()->prepared; }
std::string ProgramUpdates::FailureText() { return CurrentUpdateState()->failureText; }
std::int64_t ProgramUpdates::DownloadedBytes() { return CurrentUpdateState()->downloadedBytes; }
std::int64_t ProgramUpdates::TotalBytes() { return CurrentUpdateState()->totalBytes; }
std::int64_t ProgramUpdates::NeededBytes() { return CurrentUpdateState()->neededBytes; }
bool ProgramUpdates::InstallAtExit() { return CurrentUpdateState()->installAtExit; }
bool ProgramUpdates::RestartAfterInstall() { return CurrentUpdateState()->restartAfterInstall; }

// The flag is stored before the change is raised, so a handler that reads it back gets the new
// value. Setting the value it already has raises the change too.
void ProgramUpdates::SetInstallAtExit(bool value)
{
    CurrentUpdateState()->installAtExit = value;
    RaiseUpdateChanged();
}

void ProgramUpdates::SetRestartAfterInstall(bool value)
{
    CurrentUpdateState()->restartAfterInstall = value;
    RaiseUpdateChanged();
}

std::string ProgramUpdates::UpdateSource() { return CurrentUpdateState()->setup.source; }

std::string ProgramUpdates::ServerHost() { return UpdateAddress::ServerHost(UpdateSource()); }

std::string ProgramUpdates::Platform() { return "linux"; }
std::string ProgramUpdates::RuntimeId() { return "linux-x64"; }

std::string ProgramUpdates::Title(const UpdateRelease& release)
{
    // The display version is optional; without it the title shows the version itself.
    return "Ziver Quorin " + (release.DisplayVersion.empty() ? release.Version : release.DisplayVersion);
}

// Rounds to the nearest whole mebibyte, halves upwards: 1,572,864 bytes are 1 with a remainder of
// 524,288 and show as 2, one byte less shows as 1, and anything under 524,288 shows as 0.
std::string ProgramUpdates::Megabytes(std::int64_t bytes)
{
    // (bytes + 524,288) / 1,048,576 without overflow at the top; every negative count shows as 0.
    const std::int64_t whole = bytes < 0 ? 0 : bytes / Mebibyte + (bytes % Mebibyte >= Mebibyte / 2 ? 1 : 0);
    return std::to_string(whole) + " МБ";
}

}
