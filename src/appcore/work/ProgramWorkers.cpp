// The installed worker threads, and the process's own ones while none are.
#include "appcore/work/ProgramWorkers.h"

#include <atomic>

namespace Tamsel {
namespace {

std::atomic<WorkerThreads*>& InstalledThreads()
{
    static std::atomic<WorkerThreads*> installed = nullptr;
    return installed;
}

}

WorkerThreads& ProgramWorkers::Threads()
{
    if (WorkerThreads* installed = InstalledThreads().load()) {
        return *installed;
    }
    static WorkerThreads processThreads;
    return processThreads;
}

ProgramWorkers::Installed::Installed(WorkerThreads& threads)
    : threads_(threads)
    , previous_(InstalledThreads().exchange(&threads))
{
}

ProgramWorkers::Installed::~Installed()
{
    threads_.Shutdown();
    InstalledThreads().store(previous_);
}

}
