// The start-up sequence, from the print verb to what follows the UI.
#include "appcore/host/start/ProgramStart.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/host/faults/FailureKinds.h"
#include "appcore/host/start/SystemLibraries.h"
#include "core/services/TamselError.h"

#include <system_error>

namespace Tamsel {

int ProgramStart::Run(const ProgramArguments& arguments)
{
    SystemLibraries::Pin();
    if (hooks_.printRequested && hooks_.runPrint && hooks_.printRequested(arguments)) {
        return RunPrintVerb(arguments);
    }
    const HandOverOutcome handOver = hooks_.handOver ? hooks_.handOver(arguments) : HandOverOutcome::FirstCopy;
    if (handOver == HandOverOutcome::HandedOver) {
        return 0;
    }
    if (handOver == HandOverOutcome::NoAnswer) {
        return RunUnansweredCopy(arguments);
    }
    Prepare(arguments);
    const int exitCode = hooks_.runUi(outcome_, arguments);
    if (hooks_.afterExit) {
        hooks_.afterExit();
    }
    return exitCode;
}

int ProgramStart::RunPrintVerb(const ProgramArguments& arguments)
{
    // The verb reads the private root, so the legacy data comes first; a failure to move it leaves
    // the verb to report what it cannot find.
    try {
        steps_.moveCustomerData();
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
    }
    return hooks_.runPrint(arguments);
}

int ProgramStart::RunUnansweredCopy(const ProgramArguments& arguments)
{
    // Only the hung-copy window: the other copy still owns the lock, the record and runtime/temp.
    outcome_.hungCopyArguments = arguments;
    outcome_.Record(std::make_exception_ptr(TamselError("HUNG_COPY", "")));
    return hooks_.runUi(outcome_, {});
}

void ProgramStart::Prepare(const ProgramArguments& arguments)
{
    try {
        steps_.moveCustomerData();
    } catch (...) {
        outcome_.Record(std::current_exception());
    }
    for (const StartupSteps::Part& part : steps_.prepareRoot) {
        try {
            part.run();
        } catch (...) {
            if (part.onlyExpectedRecorded && !ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
            outcome_.Record(std::current_exception());
            break;
        }
    }
    if (!outcome_.failure) {
        HoldInstance(arguments);
    }
    if (!outcome_.failure) {
        steps_.startTidy();
    }
}

void ProgramStart::HoldInstance(const ProgramArguments& arguments)
{
    try {
        if (steps_.takeInstanceLock()) {
            RecordRunningCopy();
            return;
        }
        outcome_.hungCopyArguments = arguments;
        outcome_.Record(std::make_exception_ptr(TamselError("ALREADY_RUNNING", "")));
    } catch (const std::exception& failure) {
        if (!FailureKinds::IsFile(failure) && !FailureKinds::IsCoded(failure)) {
            throw;
        }
        outcome_.Record(std::current_exception());
    }
}

void ProgramStart::RecordRunningCopy()
{
    // Without the record a later start cannot tell a copy that hangs; that is all it costs.
    try {
        steps_.recordRunningCopy();
    } catch (const std::exception& failure) {
        if (!FailureKinds::IsFile(failure) && !FailureKinds::IsCoded(failure)
            && dynamic_cast<const InvalidOperationError*>(&failure) == nullptr
            && dynamic_cast<const std::system_error*>(&failure) == nullptr) {
            throw;
        }
    }
}

}
