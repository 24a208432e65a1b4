// One run of automatic placement: a resumable operation driven by the UI loop.
#pragma once

#include <coroutine>
#include <exception>

namespace Orvane::SheetComposition {

// The run does nothing until it is first resumed, so every failure, even one found while
// preparing, is reported through Resume. Each Resume runs until the run yields (after every
// 64th placement) or ends; the owner resumes it from its event loop.
class AutomaticPlacement {
public:
    enum class State { Yielded, Completed, Failed, Cancelled };

    struct promise_type;

    AutomaticPlacement(AutomaticPlacement&& other) noexcept;
    AutomaticPlacement& operator=(AutomaticPlacement&& other) noexcept;
    AutomaticPlacement(const AutomaticPlacement&) = delete;
    AutomaticPlacement& operator=(const AutomaticPlacement&) = delete;
    ~AutomaticPlacement();

    // Continues the run; an ended run stays in its end state.
    State Resume();
    // Resumes until the run ends.
    State Finish();
    State Current() const { return state_; }
    // What a failed run failed with.
    std::exception_ptr Failure() const { return failure_; }

    // Thrown inside the run when its cancellation signal is set; ends it as cancelled.
    struct Cancelled { };

    struct promise_type {
        std::exception_ptr failure;
        bool cancelled = false;

        AutomaticPlacement get_return_object() { return AutomaticPlacement(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { }
        void unhandled_exception() noexcept;
    };

private:
    using Handle = std::coroutine_handle<promise_type>;
    explicit AutomaticPlacement(Handle steps)
        : steps_(steps)
    {
    }

    Handle steps_;
    State state_ = State::Yielded;
    std::exception_ptr failure_;
};

}
