// The ways a raw submission can fail, and the kind names by which a print outcome reports them.
#pragma once

#include "appcore/printing/ZiverPrintOutcome.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace Tamsel {

// The queue did not take the bytes within the submission's wait; they may still arrive.
class SubmissionTimeoutError : public std::runtime_error {
public:
    SubmissionTimeoutError();
};

// SubmissionTimeout for a wait that gave up, SpoolerCall for file errors (spooler calls included),
// otherwise OtherFailure.
ZiverPrintFailure SubmissionFailureOf(const std::exception& failure);

// The kind name a journalled detail starts with: "TimeoutException", "IOException", otherwise the
// failure type's own unqualified name. Only written, never read back to decide anything.
std::string FailureKindName(const std::exception& failure);

}
