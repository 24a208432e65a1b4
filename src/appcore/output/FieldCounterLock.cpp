// The counter store's gate and lock file; the lock file is counted per process, so that an
// operation run inside another one of this process shares it instead of waiting for itself.
#include "appcore/output/FieldCounterLock.h"

namespace Tamsel {
namespace {

std::recursive_mutex& Gate()
{
    static std::recursive_mutex gate;
    return gate;
}

thread_local int gateHolds = 0;

}

FieldCounterLock::FieldCounterLock(const std::string& counterFile)
    : gate_(Gate())
{
    ++gateHolds;
    try {
        file_.emplace(CrossProcessLock::Take(counterFile + ".lock", BusyMessage));
    } catch (...) {
        --gateHolds;
        throw;
    }
}

FieldCounterLock::~FieldCounterLock()
{
    file_.reset();
    --gateHolds;
}

bool FieldCounterLock::HeldOnThisThread() noexcept
{
    return gateHolds > 0;
}

}
