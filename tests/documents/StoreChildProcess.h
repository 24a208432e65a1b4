// A second running copy for the tests of value files and stores: a forked child that runs one
// action, optionally pausing or dying at a named step of the atomic writer.
#pragma once

#include "documents/PersistenceProbe.h"
#include "core/TamselError.h"
#include "documents/RunningCopyGuard.h"

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

namespace StoreChildProcess {

// Exit codes of the child.
inline constexpr int Succeeded = 0;
inline constexpr int RefusedAsAlreadyOpen = 3;
inline constexpr int Failed = 4;
// Raised as a signal, not an exit code.
inline constexpr int Killed = -SIGKILL;

struct Step {
    std::string name;   // a step of PersistenceProbe
    std::string target; // the file the atomic writer is writing at that step
    bool targetIsPrefix = false; // for files named with a new GUID

    bool Matches(std::string_view at, const std::string& written) const
    {
        return at == name && (targetIsPrefix ? written.starts_with(target) : written == target);
    }
};

// The exit code of the child, or Killed when it died by SIGKILL.
inline int Outcome(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        throw std::runtime_error("waitpid failed");
    }
    if (WIFSIGNALED(status)) {
        return -WTERMSIG(status);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : Failed;
}

// Runs the action in a child and leaves it there; the child exits with one of the codes above.
inline pid_t Start(const std::function<void()>& action)
{
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        // A child stuck by a fault dies instead of hanging the test run.
        alarm(30);
        int code = Succeeded;
        try {
            action();
        } catch (const Tamsel::InvalidDataError& failure) {
            code = std::string_view(failure.what()) == Tamsel::RunningCopyGuard::AlreadyOpenMessage
                ? RefusedAsAlreadyOpen
                : Failed;
        } catch (...) {
            code = Failed;
        }
        _exit(code);
    }
    return child;
}

inline int Run(const std::function<void()>& action)
{
    return Outcome(Start(action));
}

// Runs the action in a child that kills itself when the atomic writer reaches the step.
inline int RunKilledAt(const Step& step, const std::function<void()>& action)
{
    return Run([&] {
        Tamsel::PersistenceProbe::Observe([step](std::string_view at, const std::string& target) {
            if (step.Matches(at, target)) {
                raise(SIGKILL);
            }
        });
        action();
    });
}

// A child that stops at the step until the parent lets it go on: the parent runs its own
// action while the child is in the middle of its write, then the child finishes.
class Paused {
public:
    Paused(const Step& step, const std::function<void()>& action)
    {
        if (pipe(reached_) != 0 || pipe(resume_) != 0) {
            throw std::runtime_error("pipe failed");
        }
        child_ = Start([&] {
            // The parent's ends: the child must not hold the resume pipe open against itself.
            close(reached_[0]);
            close(resume_[1]);
            Tamsel::PersistenceProbe::Observe([this, step](std::string_view at, const std::string& target) {
                if (step.Matches(at, target)) {
                    char signal = 1;
                    (void)!write(reached_[1], &signal, 1);
                    (void)!read(resume_[0], &signal, 1);
                }
            });
            action();
        });
        close(reached_[1]);
        close(resume_[0]);
    }
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;
    ~Paused()
    {
        if (child_ > 0) {
            Finish();
        }
    }

    // Whether the child reached the step (false: it ended before).
    bool WaitUntilReached()
    {
        char signal = 0;
        return read(reached_[0], &signal, 1) == 1;
    }

    // Lets the child go on and returns its exit code or Killed.
    int Finish()
    {
        // End of file on the pipe resumes the child; nothing is written to a child that may be gone.
        close(resume_[1]);
        close(reached_[0]);
        const int outcome = Outcome(child_);
        child_ = -1;
        return outcome;
    }

private:
    int reached_[2] {};
    int resume_[2] {};
    pid_t child_ = -1;
};

}
