// Starting a program that outlives the one that starts it: no shell, no wait, nothing left behind.
#pragma once

#include <string>
#include <vector>

namespace Orvane::Platform::DetachedProgram {

// Starts the program at the path given first, with the arguments that follow, each passed as is.
// It runs in a session of its own with standard input, output and error on /dev/null, and is a
// grandchild handed to init at once: no zombie stays behind when it ends, and nobody waits for it.
// Returns once the program runs; fails with IoError carrying the system's message when it cannot
// be started (a missing file, no permission to run it, no process left to make, a working folder
// it cannot enter). It runs in `workingFolder` when one is given, else in the starter's.
void Start(const std::vector<std::string>& arguments, const std::string& workingFolder = {});

}
