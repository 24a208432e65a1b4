// The update check: at start, on the user's request, and followed by the download; and the user's
// answers Later and Retry.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/updates/UpdateChanged.h"
#include "appcore/updates/UpdateDispatch.h"
#include "appcore/updates/UpdateFailureText.h"
#include "appcore/updates/UpdateNewest.h"
#include "appcore/updates/UpdateState.h"
#include "platform/files/FileSystem.h"

namespace Tamsel {
namespace {

constexpr std::chrono::seconds StartDelay {3};

// 2 is a running download and 3 a prepared archive; a check must change neither the offer nor the
// state under them.
bool Busy(const UpdateState& state) { return state.state == 2 || state.state == 3; }

// The prepared record can outlive its archive, so the disk is asked on each call.
bool PreparedFileExists(const UpdateState& state)
{
    return state.prepared && Orvane::Platform::FileSystem::FileExists(state.prepared->File);
}

void Finish(const std::function<void(int)>& done, int result)
{
    // A check may come without a callback, and calling an empty std::function throws.
    if (done) {
        done(result);
    }
}

}

void ProgramUpdates::CheckAtStart()
{
    const auto state = CurrentUpdateState();
    // A set of services the program never set up for updates (a window's test) has nothing to check.
    if (state->checkedAtStart || !state->setup.post) {
        return;
    }
    // Set before the rest, so a second call does nothing even when the automatic check is off.
    state->checkedAtStart = true;
    ShowInstallFailure();
    CleanOld();
    if (!AutoCheck() || state->setup.source.empty()) {
        return;
    }
    UpdateDispatch::Background(state, [state](std::stop_token stop) {
        UpdateDispatch::Wait(*state, StartDelay, stop);
        // A stop can end the wait early, so the return of Wait alone does not mean that the check
        // is still wanted.
        if (!stop.stop_requested()) {
            UpdateDispatch::Post(state, [] { Check(); });
        }
    });
}

void ProgramUpdates::Check(std::function<void(int)> done)
{
    const auto state = CurrentUpdateState();
    if (Busy(*state)) {
        Finish(done, 1);
        return;
    }
    const std::string source = state->setup.source;
    if (source.empty()) {
        Finish(done, 2);
        return;
    }
    {
        std::lock_guard guard(state->feedFailureLock);
        // ForState prefers this failure to the one it is given, so one left from an earlier check
        // would supply the wrong text.
        state->lastFeedFailure = nullptr;
    }
    UpdateDispatch::Background(state, [state, source, done](std::stop_token stop) {
        try {
            auto newest = UpdateNewest::Find(*state, source, stop);
            UpdateDispatch::Post(state, [state, newest = std::move(newest), done] {
                // Asked again because a download may have begun while the feed was read; its offer
                // and state then stay as they are.
                if (!Busy(*state)) {
                    state->offered = newest;
                    state->state = newest ? 1 : 0;
                }
                RaiseUpdateChanged();
                Finish(done, state->offered ? 1 : 0);
            });
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (!UpdateFailureText::OfCheck(failure)) {
                throw;
            }
            UpdateDispatch::Post(state, [state, failure, done] {
                // Only the text is set. The state stays, so a failed check at start does not move
                // it to 4; CheckThenDownload does that itself.
                UpdateFailureText::Failed(*state, failure);
                RaiseUpdateChanged();
                Finish(done, 2);
            });
        }
    });
}

void ProgramUpdates::CheckThenDownload()
{
    Check([](int result) {
        // Check also answers 1 while busy, so the state is compared too: with an archive already
        // prepared (3) no download is asked for.
        if (result == 1 && State() == 1) {
            Download();
        } else if (result == 2) {
            CurrentUpdateState()->state = 4;
            RaiseUpdateChanged();
        }
    });
}

void ProgramUpdates::Later()
{
    const auto state = CurrentUpdateState();
    const int nothingReady = state->offered ? 1 : 0;
    if (state->state == 4 || state->state == 5 || state->state == 7) {
        state->state = nothingReady;
    } else if (state->state == 6) {
        // With the archive still on disk, 6 goes back to 3; otherwise it falls to 1 or 0, by
        // whether a release is still offered.
        state->state = PreparedFileExists(*state) ? 3 : nothingReady;
    }
    RaiseUpdateChanged();
}

void ProgramUpdates::Retry()
{
    const auto state = CurrentUpdateState();
    if (state->state == 6 && PreparedFileExists(*state)) {
        state->state = 3;
        RaiseUpdateChanged();
    } else if (state->offered) {
        Download();
    } else {
        CheckThenDownload();
    }
}

}
