// Writers killed at the steps of atomic replacement, for the kill tests of programs that link the
// storage layer: old content or new, never a partial file.
#pragma once

#include "documents/paths/PersistenceProbe.h"
#include "support/ChildProcess.h"

#include <array>
#include <csignal>
#include <string>
#include <string_view>

namespace TestSupport {

struct AtomicKillStep {
    const char* Name;
    // The new content is in place once a writer died at this step.
    bool NewInPlace;
};

// In the order a write passes them.
inline constexpr std::array<AtomicKillStep, 5> AtomicKillSteps {{
    {"private.stage-created", false},
    {"private.pre-replace", false},
    {"private.replace-enter", false},
    {"private.replace-returned", true},
    {"private.published", true},
}};

// Runs the write in a child process that kills itself when the write reaches the step; the
// child's outcome (ChildProcess::Killed when it got there).
template <typename Write> int KilledAt(std::string_view step, Write&& write)
{
    const std::string at(step);
    return ChildProcess::Run([&] {
        Tamsel::PersistenceProbe::Observe([&](std::string_view reached, const std::string&) {
            if (reached == at) {
                raise(SIGKILL);
            }
        });
        write();
    });
}

}
