// What start-up leaves for the first window: the first failure it recorded and the arguments kept
// for the hung-copy window.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace Tamsel {

struct StartupOutcome {
    // The first failure recorded; none when start-up went well. Never replaced once set.
    std::exception_ptr failure;
    // The process's arguments, kept with HUNG_COPY and ALREADY_RUNNING, so that the hung-copy
    // window can offer them again or restart the program with them.
    std::vector<std::string> hungCopyArguments;

    // Keeps the failure unless one is kept already.
    void Record(std::exception_ptr next)
    {
        if (!failure) {
            failure = std::move(next);
        }
    }
};

}
