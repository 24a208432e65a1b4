// Fault capture: the hooks, the last fault and the fault log.
#include "appcore/host/faults/AppFaults.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/host/faults/FaultLog.h"
#include "appcore/host/faults/FaultRecord.h"
#include "appcore/work/WorkerThreads.h"
#include "core/services/ServiceSlot.h"
#include "documents/paths/Paths.h"
#include "platform/processes/StackTrace.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace Tamsel {
namespace {

struct FaultState {
    // Read by the terminate and background hooks on any thread.
    std::atomic<bool> installed = false;
    std::optional<std::string> last;
    std::int32_t faultCount = 0;
    bool workSaved = false;
    AppFaults::SaveWorkHook saveWork;
    AppFaults::AfterFaultHook afterFault;
};

using FaultSlot = Orvane::Core::ServiceSlot<FaultState>;

// One for the process: every set writes the same log file. Recursive, because a failure that
// escapes while this thread writes the log ends in std::terminate without unwinding, with the lock
// still held: the terminate handler's own record must not wait for it forever.
std::recursive_mutex& FaultLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::terminate_handler& PreviousTerminate()
{
    static std::terminate_handler previous = nullptr;
    return previous;
}

[[noreturn]] void OnTerminate()
{
    // Nothing unwound before terminate: the stack still shows where the failure was thrown.
    if (const std::exception_ptr failure = std::current_exception(); failure && AppFaults::Installed()) {
        AppFaults::Remember(failure, Orvane::Platform::StackTrace::Current());
    }
    if (const std::terminate_handler previous = PreviousTerminate()) {
        previous();
    }
    std::abort();
}

void OnUnobservedFailure(std::exception_ptr failure)
{
    if (!AppFaults::Installed()) {
        // No hooks in this set of services: the failure ends the process, as without a handler.
        std::rethrow_exception(failure);
    }
    AppFaults::Remember(failure);
}

void HookProcess()
{
    PreviousTerminate() = std::set_terminate(&OnTerminate);
    WorkerThreads::SetUnobservedFailureHandler(&OnUnobservedFailure);
}

bool Command(const std::string& argument)
{
    return argument.starts_with("--");
}

}

void AppFaults::Install(std::span<const std::string> arguments)
{
    if (!arguments.empty() && std::any_of(arguments.begin() + 1, arguments.end(), Command)) {
        return;
    }
    static std::once_flag processHooked;
    std::call_once(processHooked, HookProcess);
    FaultSlot::Installed()->installed = true;
}

bool AppFaults::Installed()
{
    return FaultSlot::Installed()->installed;
}

void AppFaults::Remember(const std::exception_ptr& failure)
{
    Remember(failure, {});
}

void AppFaults::Remember(const std::exception_ptr& failure, std::string_view stackTrace)
{
    if (!failure) {
        return;
    }
    const std::string record = FaultRecord::Of(failure, stackTrace, std::chrono::system_clock::now());
    const auto state = FaultSlot::Installed();
    std::lock_guard guard(FaultLock());
    state->last = record;
    try {
        FaultLog::Append(Paths::At(FaultLog::RelativePath), record);
    } catch (...) {
        // A log that cannot be written (full disk, read-only profile) loses nothing kept in memory.
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
    }
}

std::optional<std::string> AppFaults::Last()
{
    const auto state = FaultSlot::Installed();
    std::lock_guard guard(FaultLock());
    return state->last;
}

std::int32_t AppFaults::FaultCount()
{
    return FaultSlot::Installed()->faultCount;
}

bool AppFaults::WorkSaved()
{
    return FaultSlot::Installed()->workSaved;
}

void AppFaults::SetSaveWork(SaveWorkHook saveWork)
{
    FaultSlot::Installed()->saveWork = std::move(saveWork);
}

void AppFaults::SetAfterFault(AfterFaultHook afterFault)
{
    FaultSlot::Installed()->afterFault = std::move(afterFault);
}

void AppFaults::UiThreadFault(const std::exception_ptr& failure)
{
    const auto state = FaultSlot::Installed();
    if (!state->installed) {
        std::rethrow_exception(failure);
    }
    ++state->faultCount;
    Remember(failure);
    state->workSaved = false;
    if (state->saveWork) {
        try {
            state->workSaved = state->saveWork();
        } catch (...) {
            // Only a save that failed on files or data is a second fault; anything else escapes.
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
            Remember(std::current_exception());
        }
    }
    if (state->afterFault) {
        state->afterFault();
    }
}

}
