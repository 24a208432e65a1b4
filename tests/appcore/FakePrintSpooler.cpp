// The in-memory print spooler of the transport, catalog and system print tests, with the jobs it holds.
#include "FakePrintSpooler.h"

#include <stdexcept>

using Orvane::Platform::JobDeletion;
using Orvane::Platform::JobDeletionResult;
using Orvane::Platform::SpoolerError;
using Orvane::Platform::SpoolerJob;
using Orvane::Platform::SpoolerJobState;
using Orvane::Platform::SpoolerPageDevice;

namespace {

// Simulates a printer queue whose steps a test can script to fail or hang. Open returns a Printer
// that keeps no job data but its current id and forwards its calls to the spooler, where the jobs,
// the record and the scripts live under one mutex. Steps that can be scripted go through Pass,
// which records, waits and perhaps throws before any effect takes place; the others go through
// Note. A job is created by StartJob, becomes pending at EndJob and may be cancelled by DeleteJob.
const char* TextOf(FakePrintSpooler::Step step)
{
    switch (step) {
    case FakePrintSpooler::Step::Open:
    case FakePrintSpooler::Step::PageDevice:
    case FakePrintSpooler::Step::FindJobs:
        return SpoolerError::PrinterNotOpened;
    case FakePrintSpooler::Step::StartJob:
        return SpoolerError::JobNotStarted;
    case FakePrintSpooler::Step::StartPage:
        return SpoolerError::PageNotStarted;
    case FakePrintSpooler::Step::Write:
        return SpoolerError::DataNotAccepted;
    case FakePrintSpooler::Step::EndPage:
        return SpoolerError::PageNotFinished;
    case FakePrintSpooler::Step::EndJob:
        return SpoolerError::JobNotFinished;
    }
    return "";
}

// Delete uses this to leave a finished job's state as it is.
bool Ended(SpoolerJobState state)
{
    return state == SpoolerJobState::Completed || state == SpoolerJobState::Cancelled || state == SpoolerJobState::Aborted;
}

}

// Holds a reference to the spooler and uses it even in the destructor, so the spooler must outlive
// its printers.
class FakePrintSpooler::Printer final : public Orvane::Platform::SpoolerPrinter {
public:
    Printer(FakePrintSpooler& spooler, const std::string& queue) : SpoolerPrinter(queue), spooler_(spooler) {}
    // Uses Note because a destructor must not throw or hang on a scripted step.
    ~Printer() override { spooler_.Note("Close"); }

    SpoolerPageDevice PageDevice() override
    {
        spooler_.Pass(Step::PageDevice, "PageDevice");
        return spooler_.ScriptedPageDevice();
    }
    // Recorded as "StartJob <name>", with " copies <n>" when more than one and " as <identity>"
    // when it has one.
    int StartJob(const std::string& documentName, int copies, const std::string& identity) override
    {
        // Checked before Pass, so a rejected count leaves no trace in the record.
        if (copies < 1) {
            throw std::invalid_argument("a job prints at least one copy");
        }
        spooler_.Pass(Step::StartJob, "StartJob " + documentName + (copies > 1 ? " copies " + std::to_string(copies) : "")
                + (identity.empty() ? "" : " as " + identity));
        // Reached only when Pass did not throw, so a refused start takes no id and holds no job.
        jobId_ = spooler_.NextJob(identity);
        return jobId_;
    }
    // A raw document is recorded as "StartPage", one of another format as "StartDocument <format>".
    void StartDocument(const std::string& format) override
    {
        spooler_.Pass(Step::StartPage, format == RawFormat ? std::string("StartPage") : "StartDocument " + format);
    }
    void Write(std::span<const std::byte> bytes) override
    {
        // A failed write still shows up among the calls, but its bytes are not added to the
        // written text.
        spooler_.Pass(Step::Write, "Write " + std::to_string(bytes.size()));
        spooler_.Write(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void EndPage() override { spooler_.Pass(Step::EndPage, "EndPage"); }
    void EndJob() override
    {
        spooler_.Pass(Step::EndJob, "EndJob");
        // Needs a successful StartJob first: until then jobId_ is 0, and Close throws for an id it
        // does not hold.
        spooler_.Close(jobId_);
    }
    // Leaves the job's state alone; a started job stays held until DeleteJob cancels it.
    void Abort() override { spooler_.Note("Abort"); }
    JobDeletionResult DeleteJob(int jobId) override
    {
        spooler_.Note("DeleteJob " + std::to_string(jobId));
        return JobDeletionResult {spooler_.Delete(jobId), {}};
    }
    std::vector<SpoolerJob> FindJobs(const std::string& identity) override
    {
        spooler_.Pass(Step::FindJobs, "FindJobs " + identity);
        return spooler_.Jobs(identity);
    }

private:
    FakePrintSpooler& spooler_;
    int jobId_ = 0;
};

std::unique_ptr<Orvane::Platform::SpoolerPrinter> FakePrintSpooler::Open(const std::string& queue)
{
    // Pass takes the mutex itself, and it is not recursive, so the block below locks again only
    // after Pass has returned. A refused open is recorded as a call but not counted.
    Pass(Step::Open, "Open " + queue);
    {
        std::lock_guard guard(lock_);
        ++record_.opened;
    }
    return std::make_unique<Printer>(*this, queue);
}

void FakePrintSpooler::Pass(Step step, const std::string& call)
{
    std::unique_lock guard(lock_);
    // Recorded before the wait, so a test can see from another thread that the hanging step was
    // reached.
    record_.calls.push_back(call);
    // The wait gives up the mutex, which lets Release and Recorded in. Failure is checked after
    // waking, so a Fail set during the hang takes effect.
    released_.wait(guard, [&] { return !hanging_[step]; });
    if (failing_[step]) {
        throw SpoolerError(TextOf(step), {1, "refused by the test"});
    }
}

void FakePrintSpooler::Note(const std::string& call)
{
    std::lock_guard guard(lock_);
    record_.calls.push_back(call);
}

JobDeletion FakePrintSpooler::Delete(int jobId)
{
    std::lock_guard guard(lock_);
    const auto found = deletions_.find(jobId);
    // An id without a scripted answer reports Deleted, even when no such job is held.
    const JobDeletion outcome = found == deletions_.end() ? JobDeletion::Deleted : found->second;
    const auto held = jobs_.find(jobId);
    // The state changes only for a held, unfinished job whose answer is Deleted: a Completed job
    // also answers Deleted but stays Completed.
    if (held != jobs_.end() && outcome == JobDeletion::Deleted && !Ended(held->second.job.State)) {
        held->second.job.State = SpoolerJobState::Cancelled;
    }
    return outcome;
}

std::vector<SpoolerJob> FakePrintSpooler::Jobs(const std::string& identity) const
{
    std::lock_guard guard(lock_);
    std::vector<SpoolerJob> found;
    for (const auto& [id, held] : jobs_) {
        // Several jobs may share an identity; they come back as copies in ascending id order,
        // finished ones included.
        if (held.identity == identity) {
            found.push_back(held.job);
        }
    }
    return found;
}

void FakePrintSpooler::Close(int jobId)
{
    std::lock_guard guard(lock_);
    SpoolerJob& job = jobs_.at(jobId).job;
    job.Closed = true;
    job.State = SpoolerJobState::Pending;
}

void FakePrintSpooler::Write(const std::string& bytes)
{
    std::lock_guard guard(lock_);
    record_.written += bytes;
}

SpoolerPageDevice FakePrintSpooler::ScriptedPageDevice() const
{
    std::lock_guard guard(lock_);
    return pageDevice;
}

int FakePrintSpooler::NextJob(const std::string& identity)
{
    std::lock_guard guard(lock_);
    // Counting starts from 40, so the first job gets 41 and the next 42.
    ++nextJob_;
    jobs_[nextJob_] = {identity, SpoolerJob {nextJob_, false, SpoolerJobState::Held, false}};
    return nextJob_;
}
