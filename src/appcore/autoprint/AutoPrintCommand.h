// The command-line print verb: `ziver-quorin print --ziver … --data … --printer …` hands a request
// to the running copy of the program through the automation folder and waits for its result.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// What the verb waits with, starts and writes to. Real() is the process's own; tests put a clock
// they move themselves, a sleep that does not sleep, a probe and a start of their own, and streams.
struct AutoPrintSurroundings {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
    // Whether a copy of the program is running to serve the request.
    std::function<bool()> running;
    // Starts a copy of the program, not waiting for it.
    std::function<void()> startProgram;
    std::ostream* output = nullptr;
    std::ostream* errors = nullptr;

    static AutoPrintSurroundings Real();
};

class AutoPrintCommand {
public:
    AutoPrintCommand() = delete;

    // A request nobody has taken after this long is withdrawn.
    static constexpr std::chrono::seconds TakeWait {120};
    // A request taken but not finished after this long is given up (its result may still come).
    static constexpr std::chrono::minutes FinishWait {30};
    static constexpr std::chrono::milliseconds PollInterval {300};
    // While nobody takes the request, whether the copy lives is asked again this often: a copy
    // found running at the start may have been ending, and then one is started.
    static constexpr std::chrono::seconds LookAgain {10};

    // At least one argument, and the first is exactly "print".
    static bool Requested(const std::vector<std::string>& arguments);

    // Performs the verb; `arguments` hold the verb itself at index 0. Gives the process exit code:
    // 0 printed, 1 bad command or a failure of the verb, 2 a missing file, 3 a result without a
    // code, 4 not taken or not finished in time, else the code the result carries. Failures of
    // other kinds than files, JSON and invalid operations pass to the caller. Results that verbs
    // ended before reading are deleted a day after they were written.
    static int Run(const std::vector<std::string>& arguments);
    static int Run(const std::vector<std::string>& arguments, const AutoPrintSurroundings& surroundings);

    // Writes the text and a line break, UTF-8, to standard error when the code is not 0 and to
    // standard output when it is, and gives the code back. On Linux the parent's console is the
    // inherited standard output and error, so there is nothing to attach to first.
    static int Say(int code, std::string_view text);
    static int Say(int code, std::string_view text, std::ostream& output, std::ostream& errors);

    // Whether a copy of the program is running: the copy named in runtime/profile/instance.json is
    // alive and started when the record says. The instance lock itself is never touched, so a copy
    // starting at that moment cannot lose its lock to the probe.
    static bool Running();

    // Starts the program's own executable with no arguments, detached.
    static void StartProgram();
};

}
