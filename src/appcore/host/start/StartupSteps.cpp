// The program's own steps of preparation between the hand-over and the UI.
#include "appcore/host/start/StartupSteps.h"

#include "appcore/host/start/CustomerDataMove.h"
#include "appcore/host/start/HungCopy.h"
#include "appcore/host/start/InstanceLock.h"
#include "appcore/host/start/Program.h"
#include "appcore/host/start/StartupTidy.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"

#include <array>
#include <string_view>

namespace Tamsel {

namespace {

// Assembles the preparation steps of a normal start. Standard only stores callables, and nothing
// runs until the start-up sequence calls them. The parts of prepareRoot run in the order they are
// added here, and the instance lock is taken after them.
constexpr std::array<std::string_view, 4> RootFolders {"runtime/profile", "runtime/documents", "runtime/temp", "evidence"};

void CreateRootFolders()
{
    for (const std::string_view folder : RootFolders) {
        Orvane::Platform::FolderCreation::CreateMissingChain(Paths::At(folder));
    }
}

}

StartupSteps StartupSteps::Standard(const ProgramHooks& hooks)
{
    StartupSteps steps;
    steps.moveCustomerData = [] { CustomerDataMove::Run(Paths::CustomerRoot()); };
    steps.prepareRoot.push_back({"root", [] { Paths::Root(); }});
    steps.prepareRoot.push_back({"definitions", [] { Program::LoadCoreDefinitions(Program::CoreDefinitionsPath()); }});
    // Calling an empty std::function throws, so the part is added only when the hook is set.
    if (hooks.validateInterfaceResources) {
        steps.prepareRoot.push_back({"icons", hooks.validateInterfaceResources, true});
    }
    // Has to come before the lock is taken: the lock file lies in runtime/profile, which may not
    // exist on a first start.
    steps.prepareRoot.push_back({"folders", CreateRootFolders});
    steps.takeInstanceLock = InstanceLock::Take;
    steps.recordRunningCopy = HungCopy::Record;
    // Holds its own copy of the hook, so the step does not depend on how long `hooks` lives. The
    // time is read when the background work runs, not when the steps are built.
    steps.startTidy = [startBackground = hooks.startBackground] {
        if (startBackground) {
            startBackground([] { StartupTidy::Run(std::chrono::system_clock::now()); });
        }
    };
    return steps;
}

}
