// Submission failures and their reported kind names.
#include "appcore/printing/SubmissionErrors.h"

#include "core/text/TypeName.h"
#include "platform/IoError.h"

#include <typeinfo>

namespace Tamsel {

// Sorts an exception by its dynamic type into a failure kind, from which FailureKindName takes the
// reported text, so both follow the same tests.
SubmissionTimeoutError::SubmissionTimeoutError()
    : std::runtime_error("the spooler did not take the labels within 30 s; they may or may not have been queued")
{
}

ZiverPrintFailure SubmissionFailureOf(const std::exception& failure)
{
    if (dynamic_cast<const SubmissionTimeoutError*>(&failure) != nullptr) {
        return ZiverPrintFailure::SubmissionTimeout;
    }
    if (dynamic_cast<const Orvane::Platform::IoError*>(&failure) != nullptr) {
        return ZiverPrintFailure::SpoolerCall;
    }
    return ZiverPrintFailure::OtherFailure;
}

std::string FailureKindName(const std::exception& failure)
{
    switch (SubmissionFailureOf(failure)) {
    case ZiverPrintFailure::SubmissionTimeout:
        return "TimeoutException";
    case ZiverPrintFailure::SpoolerCall:
        return "IOException";
    default:
        // Through the polymorphic reference, typeid gives the thrown object's own type, so a
        // std::invalid_argument is not reported as a plain exception.
        return Orvane::Core::ShortTypeName(typeid(failure));
    }
}

}
