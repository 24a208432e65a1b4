// The one-caller lock and its scope.
#include "appcore/pool/StoppableLock.h"

#include "rendering/pdf/CancelledError.h"

namespace Tamsel {

// Builds a scoped lock from a flag, a mutex and a condition variable. The mutex is held just to
// test or change the flag, so the lock itself can be kept through long work while others sleep.
// When Take throws, the Held object was never made, so its destructor does not release a lock it
// did not get.
StoppableLock::Held::Held(StoppableLock& lock, std::stop_token stop) : lock_(lock) { lock_.Take(std::move(stop)); }

StoppableLock::Held::~Held() { lock_.Release(); }

void StoppableLock::Take(std::stop_token stop)
{
    std::unique_lock guard(mutex_);
    // The wait returns the state of the condition, not of the token: with the lock free, an
    // already stopped caller still takes it.
    if (!free_.wait(guard, stop, [this] { return !busy_; })) {
        throw CancelledError();
    }
    busy_ = true;
}

void StoppableLock::Release()
{
    {
        const std::scoped_lock guard(mutex_);
        busy_ = false;
    }
    // Notified after the mutex is let go, so the woken waiter need not block on it; one is enough,
    // since one caller can hold the lock.
    free_.notify_one();
}

}
