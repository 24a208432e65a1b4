// A per-thread count, since each thread takes the locks for itself.
#include "appcore/numbering/LockOrder.h"

#include <cassert>

namespace Tamsel {

namespace {

thread_local int counterLocksHeld = 0;

}

LockOrder::CounterLockHeld::CounterLockHeld() { ++counterLocksHeld; }

LockOrder::CounterLockHeld::~CounterLockHeld() { --counterLocksHeld; }

void LockOrder::BeforeCodeStoreLock()
{
    assert(counterLocksHeld == 0 && "the marking-code store's lock is taken before the counter store's");
}

}
