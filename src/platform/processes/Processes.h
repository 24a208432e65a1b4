// Who a process is: its id and when it started, as another copy of the program checks them.
#pragma once

#include <chrono>
#include <string>

namespace Orvane::Platform::Processes {

// The id of this process.
int CurrentId();

// The process's command name as the kernel keeps it (/proc/<pid>/comm, at most 15 bytes, without
// the line feed). A missing process fails with IoError (ENOENT).
std::string Name(int pid);

// When the process started, in UTC: the system's boot time (whole seconds) plus the process's start
// in clock ticks after boot. Computed from the same two counters every time, so one process always
// gives the same instant, whichever process asks. A missing process fails with IoError (ENOENT).
std::chrono::system_clock::time_point StartTime(int pid);

}
