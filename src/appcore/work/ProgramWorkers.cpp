// The worker threads of the set of services in force.
#include "appcore/work/ProgramWorkers.h"

#include "core/services/ServiceSlot.h"

namespace Tamsel {

WorkerThreads& ProgramWorkers::Threads()
{
    return *Orvane::Core::ServiceSlot<WorkerThreads, &WorkerThreads::Shutdown>::Installed();
}

}
