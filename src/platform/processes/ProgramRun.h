// Running another program by its argument vector, never through a shell: found on PATH when its
// name is not a path, ended when it outlives its time limit.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Platform {

struct ProgramRequest {
    // The program first, then its arguments, each passed as is.
    std::vector<std::string> Arguments;
    // Variables set (or replaced) over the current environment for the child alone.
    std::vector<std::pair<std::string, std::string>> Environment;
    std::chrono::milliseconds TimeLimit {10000};
    // Otherwise the child's standard output and error go to /dev/null.
    bool CaptureOutput = false;
    // A stop requested while the child runs kills it (Ending::Cancelled).
    std::stop_token Stop {};
    // Above 0: a child that writes more than this many bytes to either captured stream is killed
    // (Ending::OutputTooLarge), so a runaway child cannot fill our memory.
    std::size_t OutputLimit = 0;
    // Standard input shared with ours instead of /dev/null, for a tool that may ask its user.
    bool InheritInput = false;
};

struct ProgramResult {
    enum class Ending { Exited, Signalled, TimedOut, Cancelled, OutputTooLarge };

    Ending End = Ending::Exited;
    // The exit status when it exited, the signal number when it was signalled.
    int Status = 0;
    std::string Output;
    std::string Errors;

    bool Succeeded() const noexcept { return End == Ending::Exited && Status == 0; }
};

// The full path of the program: a name holding a "/" is taken as it is when it is an executable
// file; any other is looked up in the folders of $PATH. None when nothing executable is found.
std::optional<std::string> FindProgram(const std::string& name);

// Runs the program with standard input from /dev/null (unless inherited) and waits for it. The child
// leads a process group of its own: one still running at the time limit is killed with its whole
// group (Ending::TimedOut), as is one stopped or writing past the output limit, so nothing it started
// outlives it then. Fails with IoError when it cannot be started (ENOENT when FindProgram finds nothing).
ProgramResult RunProgram(const ProgramRequest& request);

}
