// Another program that runs beside a test (a display server, a window manager, the program under
// test), started by its argument vector and ended with the helper unless it ended before.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace TestSupport {

class SpawnedProgram {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    // Found on PATH when the name holds no "/"; the variables are set over the test's environment.
    // Its output and errors go to the file when one is named, else to /dev/null. A descriptor of
    // the test's named in `kept` stays open in the program under its own number. Fails with
    // std::runtime_error when it cannot be started.
    SpawnedProgram(const std::vector<std::string>& arguments, const Variables& variables,
        const std::string& outputFile = {}, std::optional<int> kept = std::nullopt);
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;
    // Its process group asked to end with SIGTERM, killed after 2 s, and the program reaped.
    ~SpawnedProgram();

    pid_t Id() const noexcept { return pid_; }

    // Its exit status, or the signal that ended it negated; none while it still runs at the limit.
    std::optional<int> WaitFor(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    std::optional<int> outcome_;
};

// Whether an executable of the name lies in a folder of PATH.
bool OnPath(const std::string& program);

struct ProgramRun {
    // As WaitFor gives it: none when the program still ran at the limit (it is then ended).
    std::optional<int> Status;
    // What it wrote to its output and errors.
    std::string Output;
};

// Runs a program of the tests to its end within the limit, with the test's environment.
ProgramRun RunToEnd(const std::vector<std::string>& arguments, std::chrono::milliseconds limit);

// The first line a server started with `kept` writes to the read end of that pipe once it listens,
// without its line break; std::runtime_error `failure` when none comes within the limit or the
// pipe closes first.
std::string FirstLineWithin(int descriptor, std::chrono::seconds limit, const std::string& failure);

}
