// Fault capture: the failures that escape every handler are recorded in the profile's fault log
// and remembered for support reports, and the UI thread survives its own.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel {

// The state (the last fault, the UI-thread count, the hooks) is one set of program services, in an
// Orvane::Core::ServiceSlot: a test's ScopedServices starts from none installed, nothing remembered.
// The fault lock and the process's terminate handler are the process's own, whatever the set.
// Install therefore comes after the program's services are in place.
class AppFaults {
public:
    using SaveWorkHook = std::function<bool()>;
    using AfterFaultHook = std::function<void()>;

    AppFaults() = delete;

    // The process's arguments, the program path first. An argument after it that begins with "--"
    // (a command, not the user's files) installs nothing. Otherwise the three hooks come into
    // force: the UI thread's (UiThreadFault), any thread's (std::terminate: remembered with the
    // thread's stack, then the process ends as usual) and the background one (failures of
    // WorkerThreads::Start: remembered, the process goes on). Once is enough; nothing uninstalls.
    static void Install(std::span<const std::string> arguments);
    static bool Installed();

    // Records the failure: AppFaults::Last, and the fault log (whose file or data failures are
    // ignored). Also for failures that callers catch and show, so that support sees them. Safe
    // from any thread. None records nothing.
    static void Remember(const std::exception_ptr& failure);
    // The same with the stack trace of where it failed. C++ failures carry none, so only code that
    // still stands on the failing frames (the terminate handler) has one to give.
    static void Remember(const std::exception_ptr& failure, std::string_view stackTrace);
    // The record of the last fault; none before the first.
    static std::optional<std::string> Last();

    // The UI thread's failures caught since start, and whether the work was saved after the last.
    // UI thread only.
    static std::int32_t FaultCount();
    static bool WorkSaved();

    // Set by the main window; none until then. UI thread only.
    static void SetSaveWork(SaveWorkHook saveWork);
    static void SetAfterFault(AfterFaultHook afterFault);

    // What the application object gives a failure that escaped an event handler or slot. Installed:
    // counted, remembered, the work saved (a save failing with an expected kind is remembered too
    // and counts as not saved), then the after-fault hook; the event loop goes on. Not installed:
    // the failure is thrown again, as the UI framework would have it (the process ends).
    static void UiThreadFault(const std::exception_ptr& failure);
};

}
