// A handle on one process (a pidfd): signals sent through it reach that process or fail, never
// another one that took its id after it ended.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <chrono>

namespace Orvane::Platform {

class ProcessHandle {
public:
    // The process with the id as it is now; a missing process fails with IoError (ESRCH).
    static ProcessHandle Open(int pid);

    int Id() const noexcept { return pid_; }

    // Ends the process at once (SIGKILL, which a stopped process cannot hold back), only that
    // process, not its children. Fails with IoError (ESRCH once it has ended, EPERM when refused).
    void Kill();
    // Whether the process ends within the limit; fails with IoError when the wait itself fails.
    bool WaitForExit(std::chrono::milliseconds limit);
    // Whether the process is known to have ended; false when that cannot be told.
    bool Exited() noexcept;

private:
    ProcessHandle(int pid, FileDescriptor handle) : pid_(pid), handle_(std::move(handle)) {}

    int pid_;
    FileDescriptor handle_;
};

}
