// The last handler of the program: a failure that escaped every step of start-up and the UI.
#pragma once

#include "appcore/host/start/TraceLedger.h"

#include <exception>
#include <ostream>
#include <string>

namespace Tamsel::FatalFailure {

inline constexpr int ExitCode = 1;

// "evidence/fatal-build1128.log": the build written with at least four digits.
std::string LogPath();

// Writes the failure's full text to `errors`; then creates the evidence folder and appends the
// text and a line feed to the fatal log through `ledger`, swallowing every failure of that (a
// full ledger included), since nothing is left to report it to. Gives ExitCode.
int Report(const std::exception_ptr& failure, std::ostream& errors, TraceLedger& ledger);
// The same to the standard error stream and the process's ledger.
int Report(const std::exception_ptr& failure);

}
