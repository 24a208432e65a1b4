// The steps of preparation between the hand-over and the UI, each replaceable, so that a test can
// make any of them fail and see what start-up does next.
#pragma once

#include "appcore/host/start/ProgramHooks.h"

#include <functional>
#include <string>
#include <vector>

namespace Tamsel {

struct StartupSteps {
    struct Part {
        std::string name;
        std::function<void()> run;
        // Set where only the expected kinds (files, data, coded errors) are the start's failure to
        // show, and anything else means the program itself is broken: it ends the process.
        bool onlyExpectedRecorded = false;
    };

    // The legacy data move into the private root (also before the print verb).
    std::function<void()> moveCustomerData;
    // Preparation of the private root, in order; the first failure ends it.
    std::vector<Part> prepareRoot;
    // Takes the instance lock: false while another copy holds it.
    std::function<bool()> takeInstanceLock;
    // Writes the running copy's record once the lock is held.
    std::function<void()> recordRunningCopy;
    // Starts the temp tidy in the background.
    std::function<void()> startTidy;

    // The program's own: the move on Paths::CustomerRoot; "root" (Paths::Root), "definitions"
    // (Program::LoadCoreDefinitions of Program::CoreDefinitionsPath), "icons" (the interface resources' hook, when set; only expected failures recorded)
    // and "folders" (runtime/profile, runtime/documents, runtime/temp, evidence); InstanceLock::Take;
    // HungCopy::Record; StartupTidy::Run through the hook's background start.
    static StartupSteps Standard(const ProgramHooks& hooks);
};

}
