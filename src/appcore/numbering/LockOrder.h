// The debug check of the lock order: the marking-code store's lock is taken before the counter
// store's, never inside it, since the code store settles counters while it holds its own lock.
#pragma once

namespace Tamsel {

class LockOrder {
public:
    // Held while this thread is inside the counter store's lock.
    class CounterLockHeld {
    public:
        CounterLockHeld();
        ~CounterLockHeld();
        CounterLockHeld(const CounterLockHeld&) = delete;
        CounterLockHeld& operator=(const CounterLockHeld&) = delete;
    };

    // Asserts in debug builds that this thread holds no counter store lock.
    static void BeforeCodeStoreLock();
};

}
