// Raw label jobs through the system's print spooler: one job per submission under its job id, a
// bounded wait, the deletion of the jobs it started when the printer is lost, and what became of the
// job of an id.
#pragma once

#include "appcore/printing/SpoolerJobFate.h"
#include "appcore/printing/ZiverPrinterTransport.h"
#include "platform/spooler/PrintSpooler.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tamsel {

// The Linux transport: the spooler is CUPS in the program (ZiverPrinterTransports::Create) and a fake
// in tests. Safe from any thread.
class SpoolerRawTransport final : public ZiverPrinterTransport {
public:
    static constexpr std::chrono::milliseconds DefaultWait = std::chrono::seconds(30);
    static constexpr const char* DocumentName = "Ziver Quorin";

    // The spooler is required (std::invalid_argument "spooler"). The wait bounds each Submit.
    explicit SpoolerRawTransport(
        std::shared_ptr<Orvane::Platform::PrintSpooler> spooler, std::chrono::milliseconds wait = DefaultWait);

    // Opens the queue, starts a raw job named DocumentName with the job id as its spooler identity,
    // writes the bytes as one page and ends the job, on a worker thread. A spooler failure is raised
    // as it came (SpoolerError); a job that failed after it started is cancelled first. When the work
    // does not finish within the wait it keeps running, lingers under the binding's queue and
    // SubmissionTimeoutError is raised.
    void Submit(
        const ZiverPrinterBinding& binding, const std::string& jobId, std::span<const unsigned char> bytes) override;

    // Deletes every job this transport started that the spooler may still hold. True when none
    // remains known (at once, without opening the queue, when it started none); false when the
    // queue did not open or a job could not be deleted.
    bool Withdraw(const std::string& queue);

    // How the raw job of this id (not empty) fared in the queue, by the spooler's jobs of that id,
    // whoever submitted them: for a submission whose end nobody saw. One this process is still sending
    // is unfinished too, and cancelled. Waits for the spooler as long as its connection allows.
    SpoolerJobFate Fate(const std::string& queue, const std::string& jobId);

private:
    // Shared with work that may outlive the transport.
    struct StartedJobs {
        std::mutex lock;
        std::vector<int> ids;
    };

    static void Send(Orvane::Platform::PrintSpooler& spooler, StartedJobs& started, const std::string& queue,
        const std::string& jobId, const std::vector<std::byte>& bytes);

    std::shared_ptr<Orvane::Platform::PrintSpooler> spooler_;
    std::chrono::milliseconds wait_;
    std::shared_ptr<StartedJobs> started_;
};

}
