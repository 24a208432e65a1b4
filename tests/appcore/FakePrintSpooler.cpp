// The in-memory print spooler of the transport, catalog and system print tests.
#include "FakePrintSpooler.h"

#include <stdexcept>

using Orvane::Platform::JobDeletion;
using Orvane::Platform::JobDeletionResult;
using Orvane::Platform::SpoolerError;
using Orvane::Platform::SpoolerPageDevice;

namespace {

const char* TextOf(FakePrintSpooler::Step step)
{
    switch (step) {
    case FakePrintSpooler::Step::Open:
    case FakePrintSpooler::Step::PageDevice:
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

}

class FakePrintSpooler::Printer final : public Orvane::Platform::SpoolerPrinter {
public:
    Printer(FakePrintSpooler& spooler, const std::string& queue) : SpoolerPrinter(queue), spooler_(spooler) {}
    ~Printer() override { spooler_.Note("Close"); }

    SpoolerPageDevice PageDevice() override
    {
        spooler_.Pass(Step::PageDevice, "PageDevice");
        return spooler_.ScriptedPageDevice();
    }
    // Recorded as "StartJob <name>", with " copies <n>" when more than one.
    int StartJob(const std::string& documentName, int copies) override
    {
        if (copies < 1) {
            throw std::invalid_argument("a job prints at least one copy");
        }
        spooler_.Pass(Step::StartJob, "StartJob " + documentName + (copies > 1 ? " copies " + std::to_string(copies) : ""));
        return spooler_.NextJob();
    }
    // A raw document is recorded as "StartPage", one of another format as "StartDocument <format>".
    void StartDocument(const std::string& format) override
    {
        spooler_.Pass(Step::StartPage, format == RawFormat ? std::string("StartPage") : "StartDocument " + format);
    }
    void Write(std::span<const std::byte> bytes) override
    {
        spooler_.Pass(Step::Write, "Write " + std::to_string(bytes.size()));
        spooler_.Write(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void EndPage() override { spooler_.Pass(Step::EndPage, "EndPage"); }
    void EndJob() override { spooler_.Pass(Step::EndJob, "EndJob"); }
    void Abort() override { spooler_.Note("Abort"); }
    JobDeletionResult DeleteJob(int jobId) override
    {
        spooler_.Note("DeleteJob " + std::to_string(jobId));
        return JobDeletionResult {spooler_.Delete(jobId), {}};
    }

private:
    FakePrintSpooler& spooler_;
};

std::unique_ptr<Orvane::Platform::SpoolerPrinter> FakePrintSpooler::Open(const std::string& queue)
{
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
    record_.calls.push_back(call);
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
    return found == deletions_.end() ? JobDeletion::Deleted : found->second;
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

int FakePrintSpooler::NextJob()
{
    std::lock_guard guard(lock_);
    return ++nextJob_;
}
