// A lock held by one caller at a time, whose waiting ends when the waiter's token is stopped.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace Tamsel {

class StoppableLock {
public:
    // Taken for a scope; throws CancelledError when the token stops the wait.
    class Held {
    public:
        Held(StoppableLock& lock, std::stop_token stop);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        StoppableLock& lock_;
    };

private:
    void Take(std::stop_token stop);
    void Release();

    std::mutex mutex_;
    std::condition_variable_any free_;
    bool busy_ = false;
};

}
