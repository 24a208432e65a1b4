// A forked child that runs one action for a test, paused where the test needs it.
#include "support/ChildProcess.h"

#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport::ChildProcess {

pid_t Start(const std::function<void()>& action, const FailureCode& failureCode)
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
        } catch (...) {
            code = Failed;
            if (failureCode) {
                try {
                    code = failureCode();
                } catch (...) {
                    code = Failed;
                }
            }
        }
        _exit(code);
    }
    return child;
}

int Outcome(pid_t child)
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

int Run(const std::function<void()>& action, const FailureCode& failureCode)
{
    return Outcome(Start(action, failureCode));
}

Paused::Paused(const Action& action, const FailureCode& failureCode)
{
    if (pipe(reached_) != 0 || pipe(resume_) != 0) {
        throw std::runtime_error("pipe failed");
    }
    child_ = Start(
        [&] {
            // The parent's ends: the child must not hold the resume pipe open against itself.
            close(reached_[0]);
            close(resume_[1]);
            action([this] {
                char signal = 1;
                (void)!write(reached_[1], &signal, 1);
                (void)!read(resume_[0], &signal, 1);
            });
        },
        failureCode);
    close(reached_[1]);
    close(resume_[0]);
}

Paused::~Paused()
{
    if (child_ > 0) {
        Finish();
    }
}

bool Paused::WaitUntilReached()
{
    char signal = 0;
    return read(reached_[0], &signal, 1) == 1;
}

int Paused::Finish()
{
    // End of file on the pipe resumes the child; nothing is written to a child that may be gone.
    close(resume_[1]);
    close(reached_[0]);
    const int outcome = Outcome(child_);
    child_ = -1;
    return outcome;
}

int Paused::Kill()
{
    kill(child_, SIGKILL);
    return Finish();
}

}
