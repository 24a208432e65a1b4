// The last handler of the program: a failure that escaped every step of start-up and the UI.
#include "appcore/host/start/FatalFailure.h"

#include "appcore/host/faults/FailureText.h"
#include "appcore/host/start/Program.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"

#include <iostream>

namespace Tamsel::FatalFailure {

std::string LogPath()
{
    std::string build = std::to_string(Program::Build);
    constexpr std::size_t LeastDigits = 4;
    if (build.size() < LeastDigits) {
        build.insert(0, LeastDigits - build.size(), '0');
    }
    return "evidence/fatal-build" + build + ".log";
}

int Report(const std::exception_ptr& failure, std::ostream& errors, TraceLedger& ledger)
{
    const std::string text = FailureText::Full(failure);
    errors << text << '\n';
    errors.flush();
    try {
        Orvane::Platform::FolderCreation::CreateMissingChain(Paths::At("evidence"));
        ledger.Append(LogPath(), text + "\n");
    } catch (...) {
        // Nothing is left to report this to; the process ends with ExitCode either way.
    }
    return ExitCode;
}

int Report(const std::exception_ptr& failure)
{
    return Report(failure, std::cerr, TraceLedger::Process());
}

}
