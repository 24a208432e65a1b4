// The update service's surface answered by the program's one update state.
#include "updates/UpdateService.h"

#include "appcore/updates/ProgramUpdates.h"

#include <utility>

namespace Tamsel {

// The object holds no state of its own: this and the other methods pass straight to
// ProgramUpdates, so separate instances see the same update. ShellUpdates takes 0 as nothing to
// show.
int ProgramUpdateService::State() const { return ProgramUpdates::State(); }

std::optional<UpdateRelease> ProgramUpdateService::Offered() const { return ProgramUpdates::Offered(); }

std::string ProgramUpdateService::FailureText() const { return ProgramUpdates::FailureText(); }

std::int64_t ProgramUpdateService::DownloadedBytes() const { return ProgramUpdates::DownloadedBytes(); }

// ShellUpdates checks that this is above 0 before dividing the downloaded bytes by it.
std::int64_t ProgramUpdateService::TotalBytes() const { return ProgramUpdates::TotalBytes(); }

std::int64_t ProgramUpdateService::NeededBytes() const { return ProgramUpdates::NeededBytes(); }

void ProgramUpdateService::SetInstallAtExit(bool value) { ProgramUpdates::SetInstallAtExit(value); }

// ShellUpdates sets this before it asks the program to quit and takes it back if the program stays
// open.
void ProgramUpdateService::SetRestartAfterInstall(bool value) { ProgramUpdates::SetRestartAfterInstall(value); }

bool ProgramUpdateService::AutoCheck() const { return ProgramUpdates::AutoCheck(); }

void ProgramUpdateService::SetAutoCheck(bool value) { ProgramUpdates::SetAutoCheck(value); }

// The returned token must be kept, as it is what Unsubscribe takes to end the calls to the
// handler.
std::uint64_t ProgramUpdateService::Subscribe(std::function<void()> handler)
{
    return ProgramUpdates::Subscribe(std::move(handler));
}

void ProgramUpdateService::Unsubscribe(std::uint64_t token) { ProgramUpdates::Unsubscribe(token); }

void ProgramUpdateService::Check(std::function<void(int)> done) { ProgramUpdates::Check(std::move(done)); }

void ProgramUpdateService::Download() { ProgramUpdates::Download(); }

void ProgramUpdateService::Retry() { ProgramUpdates::Retry(); }

void ProgramUpdateService::Later() { ProgramUpdates::Later(); }

}
