// The ways a raw submission can fail, and the kind names by which a print outcome reports them.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Tamsel {

// The queue did not take the bytes within the submission's wait; they may still arrive.
class SubmissionTimeoutError : public std::runtime_error {
public:
    SubmissionTimeoutError();
};

// "TimeoutException" for a wait that gave up, "IOException" for file errors (spooler calls
// included), otherwise the failure type's own unqualified name.
std::string FailureKindName(const std::exception& failure);

}
