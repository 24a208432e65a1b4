// The handle of a one-shot dispatcher timer.
#include "toolkit/context/UiTimer.h"

#include <utility>

namespace Tamsel {

UiTimer::UiTimer(std::shared_ptr<State> state) noexcept
    : state_(std::move(state))
{
}

UiTimer& UiTimer::operator=(UiTimer&& other) noexcept
{
    if (this != &other) {
        // Dropping the state alone would not stop the old timer, since the dispatcher holds its
        // own share.
        Cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

UiTimer::~UiTimer()
{
    Cancel();
}

bool UiTimer::Pending() const noexcept
{
    return state_ && !state_->ended;
}

void UiTimer::Cancel() noexcept
{
    if (state_) {
        // Only marks the shared state; the dispatcher reads it before running the work. A
        // moved-from handle has no state and cancels nothing.
        state_->ended = true;
    }
}

}
