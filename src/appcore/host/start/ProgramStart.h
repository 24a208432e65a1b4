// The start-up sequence: the print verb, the hand-over, the preparation steps, the UI and what
// follows it. A failure of preparation is recorded for the first window instead of ending the program.
#pragma once

#include "appcore/host/start/ProgramHooks.h"
#include "appcore/host/start/StartupSteps.h"

namespace Tamsel {

class ProgramStart {
public:
    ProgramStart(ProgramHooks hooks, StartupSteps steps) : hooks_(std::move(hooks)), steps_(std::move(steps)) {}

    // Runs the sequence for the arguments and gives the exit code. What the steps record goes to the
    // UI; failures they do not catch pass to the caller (the fatal handler).
    int Run(const ProgramArguments& arguments);

private:
    int RunPrintVerb(const ProgramArguments& arguments);
    int RunUnansweredCopy(const ProgramArguments& arguments);
    void Prepare(const ProgramArguments& arguments);
    void HoldInstance(const ProgramArguments& arguments);
    void RecordRunningCopy();

    ProgramHooks hooks_;
    StartupSteps steps_;
    StartupOutcome outcome_;
};

}
