// The one place the program's worker threads are reached from: the ones their owner installed.
#pragma once

#include "appcore/work/WorkerThreads.h"

namespace Tamsel {

class ProgramWorkers {
public:
    ProgramWorkers() = delete;

    // The worker threads installed now; while none are, ones kept for the whole process and joined
    // when the process's statics end (tests and tools that install none).
    static WorkerThreads& Threads();

    // Made by the owner of the worker threads right after them, so that they are in use for as long
    // as this lives. Its end shuts them down before putting back the ones used before, so that no
    // work of the program starts elsewhere while the owner's threads wind down.
    class Installed {
    public:
        explicit Installed(WorkerThreads& threads);
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
        ~Installed();

    private:
        WorkerThreads& threads_;
        WorkerThreads* previous_;
    };
};

}
