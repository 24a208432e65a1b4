// How the update work moves between the UI thread and its workers, always for one state: what
// comes back for a state that has been replaced meanwhile is dropped, never applied to the new one.
#pragma once

#include "appcore/updates/UpdateState.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace Tamsel::UpdateDispatch {

// Queues the action on the UI thread (the setup's post); it runs only while the state is in force.
void Post(const std::shared_ptr<UpdateState>& state, std::function<void()> action);
// As Post, and raises Changed after the action.
void OnUi(const std::shared_ptr<UpdateState>& state, std::function<void()> action);
// Posts the state change.
void Set(const std::shared_ptr<UpdateState>& state, int value);

// Runs the work on a worker (the setup's background, else the program's worker threads), holding
// the state for as long as it runs. The token stops when the state is replaced, its set of
// services ends, or the program's workers shut down. InvalidOperationError at once without a UI
// dispatcher to come back to.
void Background(const std::shared_ptr<UpdateState>& state, std::function<void(std::stop_token)> work);

// Waits on the worker for the setup's wait, else for the time or until the stop, whichever comes first.
void Wait(const UpdateState& state, std::chrono::milliseconds time, const std::stop_token& stop);

// Removes the file when it exists; input/output and access failures are ignored.
void Delete(const std::string& path);

}
