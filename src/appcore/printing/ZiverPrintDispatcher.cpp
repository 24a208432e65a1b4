// Approval decisions, job id spending, submission outcomes and their journal lines.
#include "appcore/printing/ZiverPrintDispatcher.h"

#include "appcore/printing/SubmissionErrors.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <span>
#include <stdexcept>
#include <utility>

namespace Tamsel {
namespace {

// Used only on the paths that never reach the transport, which is what lets the Refused state
// promise that nothing was sent.
ZiverPrintOutcome Refused(ZiverPrintFailure failure, std::string detail)
{
    return ZiverPrintOutcome {ZiverPrintState::Refused, std::move(detail), failure};
}

// The first member of the approval, in the order job, bytes, profile, printer, copies, that
// differs from what is being sent; none when all match.
std::optional<std::string> FirstDifference(
    const ZiverPrintJob& job, const ZiverPrinterBinding& binding, const ZiverPrintApproval& approval)
{
    // The order of the checks decides the word that is reported: when both the bytes and the
    // copies differ, the answer is "bytes".
    if (approval.JobId != job.JobId) {
        return "job";
    }
    if (approval.Sha256 != job.Sha256) {
        return "bytes";
    }
    // The revision counts as much as the id, so an approval given for revision 2 of a profile does
    // not cover a job built for revision 3 of it.
    if (approval.ProfileId != job.Profile.Id() || approval.ProfileRevision != job.Profile.Revision()) {
        return "profile";
    }
    if (approval.Queue != binding.Queue) {
        return "printer";
    }
    if (approval.Copies != job.Copies) {
        return "copies";
    }
    return std::nullopt;
}

ZiverPrintOutcome DeliveryUnknown(const std::exception& failure)
{
    // The detail reads as kind, colon, message and serves the journal; the failure code beside it
    // is what the user's message is chosen from.
    return ZiverPrintOutcome {
        ZiverPrintState::DeliveryUnknown, FailureKindName(failure) + ": " + failure.what(), SubmissionFailureOf(failure)};
}

}

ZiverPrintDispatcher::ZiverPrintDispatcher(
    std::shared_ptr<ZiverPrinterTransport> transport, std::optional<PrintJournal> journal)
    : transport_(std::move(transport))
    , journal_(std::move(journal))
{
    // The member is tested, not the parameter, because the parameter has already been moved from
    // and is empty here.
    if (!transport_) {
        throw std::invalid_argument("transport");
    }
}

ZiverPrintOutcome ZiverPrintDispatcher::Dispatch(
    const ZiverPrintJob& job, const ZiverPrinterBinding& binding, const std::optional<ZiverPrintApproval>& approval)
{
    // Both checks throw before Decide runs, so an invalid binding or profile neither spends the
    // job id nor leaves a journal line.
    binding.Validate();
    job.Profile.Validate();
    return Journalled(job, binding, Decide(job, binding, approval));
}

ZiverPrintOutcome ZiverPrintDispatcher::Decide(
    const ZiverPrintJob& job, const ZiverPrinterBinding& binding, const std::optional<ZiverPrintApproval>& approval)
{
    if (!approval) {
        return Refused(ZiverPrintFailure::NoApproval, "no approval");
    }
    // The comparison comes before Spend, so a mismatched approval leaves the job id unspent and a
    // matching one can still be dispatched later.
    if (const std::optional<std::string> word = FirstDifference(job, binding, *approval)) {
        return Refused(ZiverPrintFailure::ApprovalMismatch, "approval does not match the " + *word);
    }
    // Spending comes before the submission: after a failure the labels may already be queued, and
    // a second try with the same id could print them twice.
    if (!Spend(job.JobId)) {
        return Refused(ZiverPrintFailure::ApprovalUsed, "approval already used");
    }
    return Submit(job, binding);
}

bool ZiverPrintDispatcher::Spend(const std::string& jobId)
{
    std::lock_guard guard(usedLock_);
    // The insertion is both the test and the mark, under one lock, so of two threads bringing the
    // same id only one gets true. The lock is released on return, so a slow queue does not hold up
    // other dispatches. The ids live as long as this dispatcher.
    return usedJobIds_.insert(jobId).second;
}

ZiverPrintOutcome ZiverPrintDispatcher::Submit(const ZiverPrintJob& job, const ZiverPrinterBinding& binding)
{
    // Every failure leaves the labels possibly queued: none may be mistaken for "nothing sent".
    try {
        // A job without a buffer becomes an empty span instead of a null dereference, and the
        // transport is still called with it.
        const std::span<const unsigned char> bytes
            = job.Bytes ? std::span(*job.Bytes) : std::span<const unsigned char>();
        transport_->Submit(binding, job.JobId, bytes);
    } catch (const std::exception& failure) {
        return DeliveryUnknown(failure);
    } catch (...) {
        // Reached by a thrown object not derived from std::exception; it has no message to quote,
        // so the text is fixed.
        return ZiverPrintOutcome {
            ZiverPrintState::DeliveryUnknown, "Exception: unknown failure", ZiverPrintFailure::OtherFailure};
    }
    // Failure is left at its default, None.
    return ZiverPrintOutcome {ZiverPrintState::Submitted, "handed to the queue; physical result not verified"};
}

ZiverPrintOutcome ZiverPrintDispatcher::Journalled(
    const ZiverPrintJob& job, const ZiverPrinterBinding& binding, const ZiverPrintOutcome& outcome) const
{
    if (!journal_) {
        return outcome;
    }
    // The labels may already be on their way: a journal that cannot be written changes only the detail.
    const auto notWritten = [&outcome](const std::exception& failure) {
        // Only the detail is replaced; the state and failure code stay, so a refusal reads "no
        // approval; journal not written: ..." and is still Refused.
        return outcome.WithDetail(outcome.Detail.value_or("") + "; journal not written: " + failure.what());
    };
    try {
        journal_->Record(job, binding, outcome);
    } catch (const Orvane::Platform::IoError& failure) {
        return notWritten(failure);
    } catch (const TamselError& failure) {
        return notWritten(failure);
    }
    return outcome;
}

}
