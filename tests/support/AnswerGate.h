// Holds a stand-in's handler threads at a point of their answer until the test opens the gate, so a
// test can look at what the client did while the server still kept something back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class AnswerGate {
public:
    AnswerGate() = default;
    AnswerGate(const AnswerGate&) = delete;
    AnswerGate& operator=(const AnswerGate&) = delete;
    // Lets every waiter go, so that the server it belongs to can stop.
    ~AnswerGate() { Open(); }

    // Waits until the gate opens, or at most `bound` (the server must not hang for good when a test fails).
    void Wait(std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        std::unique_lock guard(lock_);
        opened_.wait_for(guard, bound, [this] { return open_; });
    }

    void Open()
    {
        {
            const std::scoped_lock guard(lock_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
};
