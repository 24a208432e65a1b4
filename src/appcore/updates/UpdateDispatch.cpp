// How the update work moves between the UI thread and its workers.
#include "appcore/updates/UpdateDispatch.h"

#include "appcore/updates/UpdateChanged.h"
#include "appcore/work/ProgramWorkers.h"
#include "core/services/TamselError.h"
#include "platform/files/FileSystem.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace Tamsel::UpdateDispatch {

namespace {

void RequireDispatcher(const UpdateState& state)
{
    if (!state.setup.post) {
        throw InvalidOperationError("ProgramUpdates::Configure must give a UI dispatcher before updates are checked");
    }
}

}

void Post(const std::shared_ptr<UpdateState>& state, std::function<void()> action)
{
    RequireDispatcher(*state);
    state->setup.post([state, action = std::move(action)] {
        if (CurrentUpdateState() == state) {
            action();
        }
    });
}

void OnUi(const std::shared_ptr<UpdateState>& state, std::function<void()> action)
{
    Post(state, [action = std::move(action)] {
        action();
        RaiseUpdateChanged();
    });
}

void Set(const std::shared_ptr<UpdateState>& state, int value)
{
    OnUi(state, [state, value] { state->state = value; });
}

void Background(const std::shared_ptr<UpdateState>& state, std::function<void(std::stop_token)> work)
{
    // Refused here, on the caller's thread, rather than when the work comes back.
    RequireDispatcher(*state);
    if (state->setup.background) {
        state->setup.background([state, work = std::move(work)] { work(state->stop.get_token()); });
        return;
    }
    ProgramWorkers::Threads().Start([state, work = std::move(work)](std::stop_token workersStop) {
        // The program's end must not wait an hour for a download: its workers' stop ends the work too.
        const std::stop_callback relay(workersStop, [&state] { state->stop.request_stop(); });
        work(state->stop.get_token());
    });
}

void Wait(const UpdateState& state, std::chrono::milliseconds time, const std::stop_token& stop)
{
    if (state.setup.wait) {
        state.setup.wait(time);
        return;
    }
    std::mutex lock;
    std::condition_variable_any stopped;
    std::unique_lock guard(lock);
    stopped.wait_for(guard, stop, time, [] { return false; });
}

void Delete(const std::string& path)
{
    try {
        Orvane::Platform::FileSystem::Remove(path);
    } catch (const Orvane::Platform::IoError&) {
        // A file left behind is removed by the cleaning at a later start.
    }
}

}
