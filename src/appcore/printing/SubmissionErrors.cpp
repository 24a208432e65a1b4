// Submission failures and their reported kind names.
#include "appcore/printing/SubmissionErrors.h"

#include "appcore/host/FailureText.h"
#include "platform/IoError.h"

#include <typeinfo>

namespace Tamsel {
namespace {

// "Tamsel::TamselError" -> "TamselError": outcomes name a failure's kind, not where it lives.
std::string UnqualifiedTypeName(const std::type_info& type)
{
    const std::string name = FailureText::TypeName(type);
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}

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
        return UnqualifiedTypeName(typeid(failure));
    }
}

}
