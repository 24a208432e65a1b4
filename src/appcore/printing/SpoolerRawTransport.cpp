// Raw submission on a worker thread with a bounded wait, withdrawal of the started jobs, and the fate
// of the job of an id.
#include "appcore/printing/SpoolerRawTransport.h"

#include "appcore/printing/SubmissionErrors.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/work/ProgramWorkers.h"

#include <algorithm>
#include <future>
#include <stdexcept>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Platform::JobDeletion;
using Orvane::Platform::SpoolerJob;
using Orvane::Platform::SpoolerPrinter;

// A job the spooler no longer knows was printed or removed: nothing of it is left to withdraw.
bool Gone(JobDeletion outcome)
{
    return outcome == JobDeletion::Deleted || outcome == JobDeletion::NoLongerKnown;
}

// Abandons a job whose page did not complete. The page's own failure is what the caller must see, so
// a failure while cancelling only leaves the id for a later Withdraw.
bool Cancelled(SpoolerPrinter& printer, int jobId)
{
    try {
        printer.Abort();
        return Gone(printer.DeleteJob(jobId).Outcome);
    } catch (const std::exception&) {
        return false;
    }
}

}

SpoolerRawTransport::SpoolerRawTransport(
    std::shared_ptr<Orvane::Platform::PrintSpooler> spooler, std::chrono::milliseconds wait)
    : spooler_(std::move(spooler))
    , wait_(wait)
    , started_(std::make_shared<StartedJobs>())
{
    if (!spooler_) {
        throw std::invalid_argument("spooler");
    }
}

void SpoolerRawTransport::Submit(
    const ZiverPrinterBinding& binding, const std::string& jobId, std::span<const unsigned char> bytes)
{
    binding.Validate();
    // The work may outlive this call and the caller's buffer, so it owns a copy of the bytes, the
    // spooler and the list of started jobs.
    // The workers' stop is not heeded: a job cut off halfway would leave a partial label stream in
    // the queue, so the program's end waits for the spooler call to finish.
    const auto asBytes = std::as_bytes(bytes);
    auto send = [spooler = spooler_, started = started_, queue = binding.Queue, jobId,
                    copy = std::vector<std::byte>(asBytes.begin(), asBytes.end())](
                    std::stop_token) { Send(*spooler, *started, queue, jobId, copy); };
    const std::shared_future<void> done = ProgramWorkers::Threads().Submit(std::move(send)).share();

    if (done.wait_for(wait_) != std::future_status::ready) {
        ZiverPrinterTransports::Linger(binding.Queue, PendingSubmission(done));
        throw SubmissionTimeoutError();
    }
    done.get();
}

void SpoolerRawTransport::Send(Orvane::Platform::PrintSpooler& spooler, StartedJobs& started,
    const std::string& queue, const std::string& jobId, const std::vector<std::byte>& bytes)
{
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open(queue);
    const int spoolerId = printer->StartJob(DocumentName, 1, jobId);
    {
        std::lock_guard guard(started.lock);
        started.ids.push_back(spoolerId);
    }
    try {
        printer->StartPage();
        printer->Write(bytes);
        printer->EndPage();
    } catch (...) {
        if (Cancelled(*printer, spoolerId)) {
            std::lock_guard guard(started.lock);
            std::erase(started.ids, spoolerId);
        }
        throw;
    }
    printer->EndJob();
}

bool SpoolerRawTransport::Withdraw(const std::string& queue)
{
    {
        std::lock_guard guard(started_->lock);
        if (started_->ids.empty()) {
            return true;
        }
    }
    std::unique_ptr<SpoolerPrinter> printer;
    try {
        printer = spooler_->Open(queue);
    } catch (const Orvane::Platform::SpoolerError&) {
        return false;
    }
    std::lock_guard guard(started_->lock);
    std::erase_if(started_->ids, [&printer](int jobId) { return Gone(printer->DeleteJob(jobId).Outcome); });
    return started_->ids.empty();
}

SpoolerJobFate SpoolerRawTransport::Fate(const std::string& queue, const std::string& jobId)
{
    if (jobId.empty()) {
        throw std::invalid_argument("jobId");
    }
    try {
        const std::unique_ptr<SpoolerPrinter> printer = spooler_->Open(queue);
        std::vector<SpoolerJob> jobs = printer->FindJobs(jobId);
        if (std::ranges::none_of(jobs, Unfinished)) {
            return FateOf(jobs);
        }
        for (const SpoolerJob& job : jobs) {
            if (Unfinished(job) && printer->DeleteJob(job.Id).Outcome == JobDeletion::Refused) {
                return SpoolerJobFate::Unknown;
            }
        }
        // Asked again: the spooler may have closed such a job itself just before it was cancelled.
        return FateOf(printer->FindJobs(jobId));
    } catch (const Orvane::Platform::SpoolerError&) {
        return SpoolerJobFate::Unknown;
    }
}

}
