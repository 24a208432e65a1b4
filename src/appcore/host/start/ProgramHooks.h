// What the start-up sequence calls of the parts of the program built elsewhere: the print verb,
// the hand-over to a running copy, the icon check, background work, the UI and the after-exit step.
#pragma once

#include "appcore/host/handover/HandOverOutcome.h"
#include "appcore/host/start/StartupOutcome.h"

#include <functional>
#include <string>
#include <vector>

namespace Tamsel {

using ProgramArguments = std::vector<std::string>;

// Each hook may stay empty until its part exists; what an empty one means is said beside it.
struct ProgramHooks {
    // The command-line print verb. With either empty, "print" is no verb and starts the program.
    std::function<bool(const ProgramArguments&)> printRequested;
    std::function<int(const ProgramArguments&)> runPrint;
    // Offers the arguments to a running copy (ExternalOpen::HandOver). Empty: the first copy.
    std::function<HandOverOutcome(const ProgramArguments&)> handOver;
    // Checks the interface's resources beside the program (icons, built-in look, the program's icon).
    // Empty: nothing to check.
    std::function<void()> validateInterfaceResources;
    // Starts work that nobody waits for. Empty: such work (the temp tidy) does not run.
    std::function<void(std::function<void()>)> startBackground;
    // Runs the UI loop with what start-up recorded and the arguments for it; gives the exit code.
    // Required.
    std::function<int(const StartupOutcome&, const ProgramArguments&)> runUi;
    // After the UI loop: installs a downloaded update that waits. Empty: nothing to install.
    std::function<void()> afterExit;
};

}
