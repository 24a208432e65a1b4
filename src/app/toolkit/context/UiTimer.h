// The handle of one one-shot timer of the UI dispatcher: the timer lives as long as its handle.
#pragma once

#include <memory>

namespace Tamsel {

// Move-only; destroying or replacing the handle cancels its timer. UI thread only.
class UiTimer {
public:
    // What the handle and the dispatcher share: ended once the work has run or been cancelled.
    struct State {
        bool ended = false;
    };

    // No timer: nothing pending.
    UiTimer() = default;
    explicit UiTimer(std::shared_ptr<State> state) noexcept;
    UiTimer(UiTimer&& other) noexcept = default;
    UiTimer& operator=(UiTimer&& other) noexcept;
    UiTimer(const UiTimer&) = delete;
    UiTimer& operator=(const UiTimer&) = delete;
    ~UiTimer();

    // True until the work has run or the timer was cancelled; a timer that is due but whose work
    // still waits on the dispatcher is pending, and cancelling it still stops the work.
    bool Pending() const noexcept;
    // The work never runs; nothing when it has run already.
    void Cancel() noexcept;

private:
    std::shared_ptr<State> state_;
};

}
