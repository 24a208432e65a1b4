// A copy of the program that hangs, for tests of ending it: a forked child stopped by SIGSTOP, or
// one that has become another program by exec, and the instance record that names a process.
#pragma once

#include "core/measures/UtcTicks.h"
#include "platform/processes/Processes.h"
#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

// Killed and reaped at the end unless a test reaped it first (Outcome).
class StoppedProcess {
public:
    enum class Kind { SameProgram, OtherProgram };

    explicit StoppedProcess(Kind kind = Kind::SameProgram)
        : pid_(ChildProcess::Start([kind] {
            if (kind == Kind::OtherProgram) {
                execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            }
            for (;;) {
                pause();
            }
        }))
    {
        if (kind == Kind::OtherProgram) {
            // Its name changes once exec has run.
            for (int tries = 0; tries < 500 && Orvane::Platform::Processes::Name(pid_) != "sleep"; ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        kill(pid_, SIGSTOP);
        int status = 0;
        if (waitpid(pid_, &status, WUNTRACED) != pid_ || !WIFSTOPPED(status)) {
            throw std::runtime_error("the child did not stop");
        }
    }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;
    ~StoppedProcess()
    {
        if (!reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t Id() const noexcept { return pid_; }
    // Its start as instance.json records it.
    long long Started() const { return Orvane::Core::UtcTicks(Orvane::Platform::Processes::StartTime(pid_)); }
    // Still there and not ended (a killed child is a zombie until reaped, which kill(0) still finds).
    bool Alive() const
    {
        siginfo_t info {};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }
    // Waits for its end: the signal that ended it negated.
    int Outcome()
    {
        reaped_ = true;
        return ChildProcess::Outcome(pid_);
    }

private:
    pid_t pid_;
    bool reaped_ = false;
};

inline std::string InstanceRecord(long long pid, long long started)
{
    return R"({"pid":)" + std::to_string(pid) + R"(,"started":)" + std::to_string(started) + "}";
}

}
