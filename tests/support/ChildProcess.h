// A second process for tests that must see what another running copy, or one killed midway,
// leaves behind: a forked child that runs one action and ends with an exit code the parent reads.
#pragma once

#include <csignal>
#include <functional>

#include <sys/types.h>

namespace TestSupport::ChildProcess {

// Exit codes of the child.
inline constexpr int Succeeded = 0;
inline constexpr int Failed = 4;
// Raised as a signal, not an exit code.
inline constexpr int Killed = -SIGKILL;

// The exit code for the exception the action threw; it is rethrown inside (`throw;`) to look at.
using FailureCode = std::function<int()>;

// Runs the action in a child and leaves it there: it exits with Succeeded, or with the code
// `failureCode` gives when the action throws (Failed without one).
pid_t Start(const std::function<void()>& action, const FailureCode& failureCode = {});
// Waits for the child: its exit code, or the signal that ended it negated (Killed for SIGKILL).
int Outcome(pid_t child);
int Run(const std::function<void()>& action, const FailureCode& failureCode = {});

// A child that stops where its action calls `pause`, until the parent lets it go on or kills it:
// the parent acts while the child holds a lock or is in the middle of a write.
class Paused {
public:
    using Action = std::function<void(const std::function<void()>& pause)>;

    explicit Paused(const Action& action, const FailureCode& failureCode = {});
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;
    // Lets a child still running go on and waits for it.
    ~Paused();

    pid_t Id() const noexcept { return child_; }

    // Whether the child reached its pause (false: it ended before).
    bool WaitUntilReached();
    // Lets the child go on and returns its outcome.
    int Finish();
    // Kills the child where it is and returns its outcome (Killed).
    int Kill();

private:
    int reached_[2] {-1, -1};
    int resume_[2] {-1, -1};
    pid_t child_ = -1;
};

}
