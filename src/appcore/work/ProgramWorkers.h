// The one place the program's worker threads are reached from: the ones of the set of services in
// force.
#pragma once

#include "appcore/work/WorkerThreads.h"

namespace Tamsel {

class ProgramWorkers {
public:
    ProgramWorkers() = delete;

    // The worker threads of the set of services in force (Orvane::Core::ScopedServices), made at
    // their first use; while no set was made, ones kept for the whole process and joined when the
    // process's statics end (tools that make none). They stay valid while their set is in force.
    // A set's end shuts them down before putting back the set used before, so that no work of the
    // program starts elsewhere while they wind down.
    static WorkerThreads& Threads();
};

}
