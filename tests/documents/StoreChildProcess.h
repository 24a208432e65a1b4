// A second running copy for the tests of value files and stores: a forked child that runs one
// action, optionally pausing or dying at a named step of the atomic writer.
#pragma once

#include "support/ChildProcess.h"

#include "core/services/TamselError.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/RunningCopyGuard.h"

#include <csignal>
#include <functional>
#include <string>
#include <string_view>

namespace StoreChildProcess {

using TestSupport::ChildProcess::Failed;
using TestSupport::ChildProcess::Killed;
using TestSupport::ChildProcess::Outcome;
using TestSupport::ChildProcess::Succeeded;
// Exit code of a child turned away because another copy holds the store.
inline constexpr int RefusedAsAlreadyOpen = 3;

struct Step {
    std::string name;   // a step of PersistenceProbe
    std::string target; // the file the atomic writer is writing at that step
    bool targetIsPrefix = false; // for files named with a new GUID; with no target, any file

    bool Matches(std::string_view at, const std::string& written) const
    {
        return at == name && (targetIsPrefix ? written.starts_with(target) : written == target);
    }
};

// RefusedAsAlreadyOpen for the running-copy refusal, Failed for anything else.
inline int FailureCode()
{
    try {
        throw;
    } catch (const Tamsel::InvalidDataError& failure) {
        return std::string_view(failure.what()) == Tamsel::RunningCopyGuard::AlreadyOpenMessage ? RefusedAsAlreadyOpen
                                                                                               : Failed;
    } catch (...) {
        return Failed;
    }
}

// Runs the action in a child and leaves it there; the child exits with one of the codes above.
inline pid_t Start(const std::function<void()>& action)
{
    return TestSupport::ChildProcess::Start(action, FailureCode);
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
class Paused : public TestSupport::ChildProcess::Paused {
public:
    Paused(const Step& step, const std::function<void()>& action)
        : TestSupport::ChildProcess::Paused(
            [&](const std::function<void()>& pause) {
                Tamsel::PersistenceProbe::Observe([&pause, step](std::string_view at, const std::string& target) {
                    if (step.Matches(at, target)) {
                        pause();
                    }
                });
                action();
            },
            FailureCode)
    {
    }
};

}
